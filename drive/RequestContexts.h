#pragma once
// The contexts the drive views hand to their requests. A wrapper takes ownership; the result
// handler frees it at its end, whatever the outcome (a dropped result frees nothing, so the
// contexts hold no resource but memory).

#include "drive/FileInfo.h"

#include <memory>
#include <vector>

class IDiskView;
namespace DuiLib {
class CControlUI;
}

// A folder listing (one page).
struct ListRequestContext {
    IDiskView* view = nullptr;
    std::weak_ptr<TMYFILEINFO> folder;  // expired when a refresh freed it meanwhile
    bool selectAfterLoad = false;       // re-select the folder's node if it is still selected
};

// A file operation. `element` (tree node, list row or tile, its tag the item) and `editControl`
// are checked with IDiskView::IsLiveElement before use: the view may have rebuilt them meanwhile.
struct FileOpContext {
    IDiskView* view = nullptr;
    DuiLib::CControlUI* element = nullptr;
    DuiLib::CControlUI* editControl = nullptr;  // new folder, rename, new tag
    std::vector<ItemRef> pendingItems;          // paste: the items copied or cut, by value
    int mode = 0;                               // paste: 1 copy, 2 move
};
