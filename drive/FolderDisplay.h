#pragma once
// The right-hand pane of a drive view and what follows its selection: the selected folder's
// children as list rows or tiles, column sorting, the name filter, the status line, the toolbar
// and the context menus. Sends no request; navigation (CAbstractDiskWnd) calls it.

#include "drive/DiskViewState.h"
#include "drive/FolderElements.h"
#include "drive/SelectionRules.h"
#include "drive/ops/LocalCopyFinder.h"
#include "duilib/UIlib.h"

#include <utility>
#include <vector>

class CFolderDisplay {
public:
    // `localCopies` tells, each time a folder is shown, which items have a local copy to mark.
    CFolderDisplay(DiskViewState& state, const DiskViewControls& controls, LocalCopySource localCopies)
        : m_state(state), m_controls(controls), m_localCopies(std::move(localCopies)) {}

    // Fills the list (list mode) or the tiles with the folder's children, filtered by the search
    // word; enables "ButtonRefresh" for the top-level item and the recycle bin; the status line
    // and the toolbar then follow the empty selection. The view has already checked that the
    // folder is loaded, selected and not stale.
    void ShowFolder(TMYFILEINFO& folder);
    // "headerclick": sorts `folder` (the selected node's) by the header item's column, marks the
    // header and shows the folder again.
    void SortByColumn(DuiLib::CControlUI* headerItem, TMYFILEINFO& folder);
    // Opening another folder: the sorted header gets its plain text back, no sort state.
    void ClearSort();
    // "headerchanged": every row's labels take the header's column widths.
    void ResizeColumns();
    // "btnNDSearch" / Return: the filter box's lower-cased text filters `folder` (shown again).
    void Search(TMYFILEINFO& folder);
    // The filter box shows its grey hint "搜索<name>" again; the filter is off.
    void ResetSearchBox(const TMYFILEINFO& folder);
    // Status line, then toolbar, for the selected folder and the rows selected in the visible list.
    void OnSelectionChanged(TMYFILEINFO* selectedFolder);
    // "menu" on the list or the tiles: the context menu of the selected folder's kind at the
    // cursor, kept inside `mainWindow`.
    void ShowContextMenu(TMYFILEINFO* selectedFolder, DuiLib::HWND mainWindow);

private:
    // The sorted column's header shows its plain text again.
    void RestoreSortedHeader();
    // The items of the selected rows of the visible list or tiles.
    std::vector<const TMYFILEINFO*> SelectedItems() const;
    SelectionContext Context(const TMYFILEINFO& folder, const std::vector<const TMYFILEINFO*>& selected) const;

    DiskViewState& m_state;
    const DiskViewControls& m_controls;
    LocalCopySource m_localCopies;
};
