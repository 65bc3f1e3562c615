#pragma once
// The steps every listing handler shares: take the page's array, drop pages that no longer fit
// their folder, start the folder over when it has no more pages pending, count the page and
// append its items, then let the view show them.

#include "drive/DiskView.h"
#include "drive/ReplyCode.h"
#include "drive/RequestContexts.h"

#include <json/value.h>

#include <functional>
#include <memory>

struct ListingRules {
    const char* array;  // the reply member holding the page's elements
    SpaceKind kind;
    const FailureTexts& texts;
    bool editable = true;
    // Own space: a page for a folder that lost children locally meanwhile is dropped.
    bool dropStalePage = false;
    // A photo listing belongs to one tree style: dropped once the view shows the other one.
    bool (IDiskView::*styleSelected)() const = nullptr;
};

// Appends the page's items to the folder (the default: one item per element of the array);
// false when the view is not to show them.
using AppendPage = std::function<bool(IDiskView& view, TMYFILEINFO& folder, const Json::Value& elements)>;

void TakeListingPage(const Json::Value& result, const ListRequestContext& context, const ListingRules& rules,
                     const AppendPage& append = {});

// The last step: the folder's node shows its children; the node is selected again when asked and
// it still is the selected one.
void ShowListedPage(IDiskView& view, TMYFILEINFO& folder, bool selectAfterLoad);
