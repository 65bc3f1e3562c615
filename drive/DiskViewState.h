#pragma once
// The state of one drive view and the controls it found in its skin, shared by its navigation
// (CAbstractDiskWnd) and its folder display (CFolderDisplay). Items are referred to by weak
// reference or by value, never by a pointer a refresh could free.

#include "drive/FileInfo.h"
#include "drive/NodeRef.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {
class CButtonUI;
class CContainerUI;
class CControlUI;
class CEditUI;
class CHorizontalLayoutUI;
class CLabelUI;
class CMultiListUI;
class COptionUI;
class CProgressUI;
class CTabLayoutUI;
class CTileListUI;
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace DuiLib

inline constexpr int kPathBarLevels = 25;
inline constexpr int kSortNone = -1;
inline constexpr int kSortAscending = 1;
inline constexpr int kSortDescending = 2;
inline constexpr std::uint32_t kSearchHintColor = 0xFF797979;
inline constexpr std::uint32_t kSearchTextColor = 0xFF000000;

enum PendingOperation : int {
    kPendingNone = 0,
    kPendingCopy = 1,
    kPendingCut = 2,
    kPendingDelete = 3,
    kPendingRestore = 4,
    kPendingTrashDelete = 5,
    kPendingShare = 6,
};

// Who writes what (everyone may read):
// - CAbstractDiskWnd (the view): viewKind, prefix, title, rootItem, trashItem, currentFolder and
//   listMode; it clears the edit fields when it drops an edit, clears searchMode when a folder
//   opens, and clears pendingOperation/pendingItems and adds staleFolderIds when a result asks.
// - CDiskHistory: backStack, forwardStack.
// - CFolderDisplay: searchMode and searchWord (the filter), sortColumn and sortOrder.
// - CFileOperations: pendingOperation and pendingItems (copy, cut, delete, restore, share), and
//   staleFolderIds for a recycle bin it empties entries from.
// - CInPlaceEdit: editedTreeNode, editedRow, editControl and editIsNew while a name is edited, and
//   staleFolderIds for the folder of a file it renames.
struct DiskViewState {
    int viewKind = 0;  // 0 own space, 1 shared space, 2 photos
    std::wstring prefix;
    std::wstring title;
    std::shared_ptr<TMYFILEINFO> rootItem;
    std::shared_ptr<TMYFILEINFO> trashItem;
    std::weak_ptr<TMYFILEINFO> currentFolder;
    std::vector<NodeRef> backStack;
    std::vector<NodeRef> forwardStack;
    bool listMode = true;
    bool searchMode = false;
    std::wstring searchWord;  // lower-cased
    int sortColumn = kSortNone;
    int sortOrder = kSortNone;
    int pendingOperation = kPendingNone;
    std::vector<ItemRef> pendingItems;
    std::vector<std::int32_t> staleFolderIds;
    DuiLib::CControlUI* editedTreeNode = nullptr;
    DuiLib::CControlUI* editedRow = nullptr;
    DuiLib::CControlUI* editControl = nullptr;
    bool editIsNew = false;
};

// Looked up by prefix + suffix; any of them may be missing from a skin (null).
struct DiskViewControls {
    DuiLib::CButtonUI* back = nullptr;                             // "ButtonBack"
    DuiLib::CButtonUI* forward = nullptr;                          // "ButtonFront"
    DuiLib::CButtonUI* refresh = nullptr;                          // "ButtonRefresh"
    DuiLib::CTreeViewUI* tree = nullptr;                           // "dirtree"
    DuiLib::CMultiListUI* list = nullptr;                          // "TreeFileList"
    DuiLib::CTileListUI* tiles = nullptr;                          // "TreeFileView"
    DuiLib::CTabLayoutUI* listSwitch = nullptr;                    // "FileListswitch": 0 list, 1 tiles
    DuiLib::COptionUI* showList = nullptr;                         // "btnshowlist"
    DuiLib::COptionUI* showTiles = nullptr;                        // "btnshowview"
    std::array<DuiLib::CButtonUI*, kPathBarLevels> pathButtons{};  // "ButtonFoot1" …
    std::array<DuiLib::CLabelUI*, kPathBarLevels> pathLabels{};    // "LabelFoot1" …
    DuiLib::CHorizontalLayoutUI* pathBar = nullptr;                // "HL_FOOT_PATH"
    DuiLib::CProgressUI* diskSpace = nullptr;                      // "HPprogdiskspace"
    DuiLib::CControlUI* diskSpaceLayout = nullptr;                 // "DiskSpaceLayout"
    DuiLib::CLabelUI* status = nullptr;                            // "statusbar_text"
    DuiLib::CLabelUI* tip = nullptr;                               // "Message_Tip"
    DuiLib::CEditUI* searchWord = nullptr;                         // "edtSearchWord"
    DuiLib::CButtonUI* search = nullptr;                           // "btnNDSearch"
    // Toolbar buttons and groups by suffix ("ButtonNewFolder", "PublicDiskButtonGroup", …,
    // photo view "ButtonSaveAt", "tree_style_time", …); see ControlBySuffix.
    std::vector<std::pair<std::wstring, DuiLib::CControlUI*>> toolbar;

    DuiLib::CControlUI* ControlBySuffix(const std::wstring& suffix) const {
        for (const auto& [name, control] : toolbar)
            if (name == suffix) return control;
        return nullptr;
    }
};
