/*
 * Rebuilds the visible pane from a folder's loaded children and keeps the header, status line,
 * toolbar and menus in step with it. Sorting and searching first change the shared view state or
 * the order of the children, then go through ShowFolder, which refills the list or the tiles and
 * ends in OnSelectionChanged. The toolbar and the context menus are both decided from the
 * SelectionContext that Context builds, so a new condition for either belongs there. Rows and
 * tiles lead back to their items through tags, not through their position.
 */
#include "drive/FolderDisplay.h"

#include "controls/MenuPlacement.h"
#include "controls/MenuWnd.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/FolderElements.h"
#include "drive/FolderSort.h"
#include "drive/SelectionRules.h"
#include "drive/StatusLine.h"
#include "drive/ops/LocalCopies.h"
#include "drive/ops/LocalCopyFinder.h"

#include <QCursor>
#include <QWidget>

using namespace DuiLib;

namespace {

// The search word must already be lower case, since just the name is lowered here: "rep" finds
// "Report.docx", "Rep" would find nothing. An empty word lets all items pass.
bool PassesFilter(const TMYFILEINFO& item, const DiskViewState& state) {
    if (!state.searchMode || state.searchWord.empty()) return true;
    return ToLower(item.name).find(state.searchWord) != std::wstring::npos;
}

// The same remote item: names are the user's to choose, a kind and id are not.
bool IsSameItem(const TMYFILEINFO& item, const std::shared_ptr<TMYFILEINFO>& top) {
    return top && item.kind == top->kind && item.id == top->id;
}

// The pointers are borrowed from the tags, so use them at once and do not keep them. Elements with
// tag 0 are left out, so the result can be shorter than the selection.
std::vector<const TMYFILEINFO*> ItemsOf(const std::vector<CControlUI*>& elements) {
    std::vector<const TMYFILEINFO*> items;
    for (CControlUI* element : elements)
        if (const TMYFILEINFO* item = ItemOfTag(element->GetTag())) items.push_back(item);
    return items;
}

// Right and bottom are computed from the size because QRect::right() is left + width - 1, while a
// RECT's right edge lies one past the last pixel: left 100 and width 50 give 150, not 149.
RECT ScreenRect(QWidget* window) {
    const QRect r = window->frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

void CFolderDisplay::ShowFolder(TMYFILEINFO& folder) {
    if (m_state.listMode && m_controls.list) {
        m_controls.list->RemoveAll();
        const ColumnWidths columns = HeaderColumnWidths(m_controls.list);
        // Fetched once for each showing, then asked for each child, so the marks show the local
        // copies known at this moment.
        const LocalCopyFinder copies = m_localCopies();
        for (const auto& child : folder.children)
            if (PassesFilter(*child, m_state))
                m_controls.list->Add(MakeListRow(*child, columns, copies.HasCopy(*child)));
    } else if (!m_state.listMode && m_controls.tiles) {
        m_controls.tiles->RemoveAll();
        const LocalCopyFinder copies = m_localCopies();
        for (const auto& child : folder.children)
            if (PassesFilter(*child, m_state))
                m_controls.tiles->Add(MakeTile(*child, {copies.HasCopy(*child), ThumbnailPath(*child)}));
    }
    const bool topLevel = IsSameItem(folder, m_state.rootItem) || IsSameItem(folder, m_state.trashItem);
    if (topLevel && m_controls.refresh) m_controls.refresh->SetEnabled(true);
    // The rebuilt rows carry no selection: the status line and the toolbar must not describe
    // the rows that went.
    OnSelectionChanged(&folder);
}

void CFolderDisplay::SortByColumn(CControlUI* headerItem, TMYFILEINFO& folder) {
    CListHeaderUI* header = m_controls.list ? m_controls.list->GetHeader() : nullptr;
    const int column = header && headerItem ? header->GetItemIndex(headerItem) : -1;
    if (column < 0 || column >= kColumnCount) return;
    // Needs the old column and order, so it runs before the state is overwritten below.
    const int order = NextSortOrder(column, m_state.sortColumn, m_state.sortOrder);
    // Has to precede the reading of the header text and the change of sortColumn. It finds the
    // marked header through the old column, and on a second click on the same column it removes
    // the old mark before the new one is added.
    RestoreSortedHeader();
    headerItem->SetText(SortedHeaderText(headerItem->GetText(), order));
    m_state.sortColumn = column;
    m_state.sortOrder = order;
    // Reorders the children in the folder itself, so the order outlasts this showing and also
    // applies to the tiles.
    SortItems(folder.children, column, order);
    ShowFolder(folder);
}

// Leaves the children in their present order and does not redraw the rows; the header text is
// restored first because that needs the old sortColumn.
void CFolderDisplay::ClearSort() {
    RestoreSortedHeader();
    m_state.sortColumn = kSortNone;
    m_state.sortOrder = kSortNone;
}

void CFolderDisplay::ResizeColumns() {
    if (!m_controls.list) return;
    const ColumnWidths columns = HeaderColumnWidths(m_controls.list);
    for (int i = 0; i < m_controls.list->GetCount(); ++i) SetRowColumnWidths(m_controls.list->GetItemAt(i), columns);
}

void CFolderDisplay::Search(TMYFILEINFO& folder) {
    CEditUI* box = m_controls.searchWord;
    // The grey hint is no search word.
    const bool hint = !box || box->GetTextColor() == kSearchHintColor;
    // With the hint showing, the word becomes empty and the whole folder is shown, even though
    // search mode is on.
    m_state.searchWord = hint ? std::wstring() : ToLower(box->GetText());
    m_state.searchMode = true;
    ShowFolder(folder);
}

void CFolderDisplay::ResetSearchBox(const TMYFILEINFO& folder) {
    if (CEditUI* box = m_controls.searchWord) {
        // The colour is what marks the text as a hint: Search compares it with kSearchHintColor,
        // so text and colour must change together.
        box->SetTextColor(kSearchHintColor);
        box->SetText(L"搜索" + folder.name);
    }
    // The rows stay as they are until the folder is shown again.
    m_state.searchMode = false;
}

void CFolderDisplay::OnSelectionChanged(TMYFILEINFO* selectedFolder) {
    if (!selectedFolder) return;
    const std::vector<const TMYFILEINFO*> selected = SelectedItems();
    if (m_controls.status) m_controls.status->SetText(StatusText(*selectedFolder, selected, m_state.viewKind == 2));
    // Settings are applied in their order, so a later one wins over an earlier one for the same
    // control and property. Views that lack a control skip its setting.
    for (const ToolbarSetting& setting : ToolbarSettings(Context(*selectedFolder, selected))) {
        CControlUI* control = m_controls.ControlBySuffix(std::wstring(setting.suffix));
        if (!control) continue;
        if (setting.what == ToolbarSetting::kVisible)
            control->SetVisible(setting.on);
        else
            control->SetEnabled(setting.on);
    }
}

void CFolderDisplay::ShowContextMenu(TMYFILEINFO* selectedFolder, HWND mainWindow) {
    CControlUI* owner = m_state.listMode ? static_cast<CControlUI*>(m_controls.list) : m_controls.tiles;
    if (!selectedFolder || !owner) return;
    const std::optional<ContextMenuPlan> plan = ContextMenuFor(Context(*selectedFolder, SelectedItems()));
    // No plan for this selection means no menu, so this is checked before a menu window is
    // created.
    if (!plan) return;
    const QPoint cursor = QCursor::pos();
    auto* menu = new CMenuWnd;
    if (!menu->Init(owner, std::wstring(plan->menuFile), {}, {cursor.x(), cursor.y()})) return;
    if (mainWindow) {
        // Placed after Init, since the menu's own rectangle is needed to move it from the cursor
        // to a spot inside the main window.
        const RECT placed = KeepMenuInsideWindow(menu->GetWindowRect(), ScreenRect(mainWindow));
        menu->MoveWindow(placed.left, placed.top);
    }
    for (const MenuItemSetting& item : plan->items)
        if (CControlUI* control = menu->FindControl(std::wstring(item.name))) control->SetEnabled(item.enabled);
}

void CFolderDisplay::RestoreSortedHeader() {
    CListHeaderUI* header = m_controls.list ? m_controls.list->GetHeader() : nullptr;
    // A sort column outside the header's range, or a view without a list, leaves the header texts
    // alone.
    if (!header || m_state.sortColumn < 0 || m_state.sortColumn >= header->GetCount()) return;
    header->GetItemAt(m_state.sortColumn)->SetText(PlainHeaderText(m_state.sortColumn));
}

std::vector<const TMYFILEINFO*> CFolderDisplay::SelectedItems() const {
    if (m_state.listMode && m_controls.list) return ItemsOf(m_controls.list->GetSelectedItems());
    if (!m_state.listMode && m_controls.tiles) return ItemsOf(m_controls.tiles->GetSelectedItems());
    return {};
}

SelectionContext CFolderDisplay::Context(const TMYFILEINFO& folder,
                                         const std::vector<const TMYFILEINFO*>& selected) const {
    SelectionContext context;
    context.photoView = m_state.viewKind == 2;
    context.ownSpace = m_state.viewKind == 0;
    context.folderKind = folder.kind;
    // Counts the loaded children, not the rows shown, so a filter that hides them all does not
    // make the folder look empty.
    context.folderHasChildren = !folder.children.empty();
    context.selection = Summarize(selected, HasImageCopy);
    context.pendingOperation = m_state.pendingOperation;
    context.editInProgress = m_state.editControl != nullptr;
    // Taken from the view's top-level item, not from the selected folder, whose kind is passed
    // separately as folderKind.
    context.tagStyle = m_state.rootItem && m_state.rootItem->kind == kSpacePhotoTag;
    return context;
}
