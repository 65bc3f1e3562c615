/*
 * Applies one listing reply to the folder it was requested for. TakeListingPage first runs the
 * checks that can drop the page without touching the folder, then resets the folder if a new
 * listing begins, counts and appends the elements, and ends with ShowListedPage.
 */
#include "drive/ListingPage.h"

#include "client/reply_fields.h"
#include "drive/DriveDelivery.h"
#include "drive/ListedItem.h"

namespace {

void AppendElements(const ListingRules& rules, TMYFILEINFO& folder, const Json::Value& elements) {
    for (const Json::Value& element : elements) {
        std::shared_ptr<TMYFILEINFO> item = ItemFromElement(element, rules.kind);
        item->editable = rules.editable;
        folder.Append(std::move(item));
    }
}

// Compares what was counted with what is there: 100 loaded but 99 children left means one was
// removed, and the next page's offset no longer fits.
bool IsStale(const TMYFILEINFO& folder) { return folder.loaded > static_cast<std::int64_t>(folder.children.size()); }

}  // namespace

void ShowListedPage(IDiskView& view, TMYFILEINFO& folder, bool selectAfterLoad) {
    view.RefreshTreeNode(folder.treeNode);
    if (selectAfterLoad && folder.treeNode && view.SelectedTreeNode() == folder.treeNode)
        view.SelectTreeNode(folder.treeNode, true);
}

void TakeListingPage(const Json::Value& result, const ListRequestContext& context, const ListingRules& rules,
                     const AppendPage& append) {
    if (!Succeeded(rules.texts, result)) return;
    const Json::Value& elements = MemberOf(result, rules.array);
    if (!elements.isArray()) return;
    // Held for the whole page: the view's calls below must not free it under us.
    const std::shared_ptr<TMYFILEINFO> folder = context.folder.lock();
    IDiskView* view = context.view;
    if (!folder || !view) return;
    // Has to precede the reset and the counting below, which change the two numbers it compares.
    if (rules.dropStalePage && IsStale(*folder)) return;
    if (rules.styleSelected && !(view->*rules.styleSelected)()) return;

    if (!folder->HasMorePages()) {
        // A page that starts the folder over must say how many entries it has; without that the
        // folder would never be complete.
        const std::optional<std::int32_t> total = Int32Of(MemberOf(result, "total"));
        if (!total || *total < 0) {
            NotifyDrive(kUiNoticeFailure, rules.texts.unknown);
            return;
        }
        // Old children go before the counters are set, so the page's elements are counted from 0
        // against the new total.
        view->ResetFolder(*folder);
        folder->total = *total;
        folder->loaded = 0;
    }
    // Counts reply elements, not the items made from them, because an append function may group
    // them differently.
    folder->loaded += static_cast<std::int32_t>(elements.size());
    if (append) {
        if (!append(*view, *folder, elements)) return;
    } else {
        AppendElements(rules, *folder, elements);
    }

    ShowListedPage(*view, *folder, context.selectAfterLoad);
}
