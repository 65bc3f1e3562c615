/*
 * Drives the browser of one remote space. A folder opened in the tree is recorded in the history,
 * becomes the current folder, and is then either requested page by page or drawn from its cached
 * children. The root and recycle bin items own everything below them, while rows and tree nodes
 * merely refer to those items, so code that frees items clears the rows first or runs inside
 * KeepShownNodes. The controls are unknown until BindControls has run, and a skin may lack some of
 * them.
 */
#include "drive/AbstractDiskWnd.h"

#include "client/display_name.h"
#include "client/local_path.h"
#include "client/local_paths.h"
#include "controls/MainBuilderCallback.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/DiskViewControls.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "drive/LocalName.h"
#include "drive/PathBar.h"
#include "drive/ops/FreeNames.h"
#include "drive/ops/LocalCopyFinder.h"
#include "platform/desktop/shell_open.h"
#include "transfer/task_manager.h"

#include <QString>

#include <algorithm>
#include <filesystem>

using namespace DuiLib;

namespace {

constexpr wchar_t kRecycleBinName[] = L"回收站";

bool IsInRecycleBin(const TMYFILEINFO& item) { return item.kind == kSpaceOwnTrash || item.kind == kSpaceSharedTrash; }

}  // namespace

// The helpers keep references to m_state and m_controls, and m_operations also takes m_edit, so
// the declaration order in the class matters: state and controls first, m_edit before
// m_operations. If the skin cannot be built, the view stays an empty container.
CAbstractDiskWnd::CAbstractDiskWnd(int viewKind, const wchar_t* skinFile, std::wstring prefix, std::wstring title)
    : m_tree(m_state, m_controls),
      m_history(m_state),
      m_display(m_state, m_controls, CompletedDownloadCopies),
      m_edit(*this, m_state, m_controls),
      m_operations(*this, m_state, m_controls, m_edit, WindowPrompts(this)) {
    m_state.viewKind = viewKind;
    m_state.prefix = std::move(prefix);
    m_state.title = std::move(title);
    CMainBuilderCallback callback;
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(skinFile, L"", &callback)) Add(root);
}

CAbstractDiskWnd::~CAbstractDiskWnd() {
    // The rows and nodes go with the container; the items must not point at them meanwhile. An
    // edit still open ends quietly: the buttons go with the view.
    EndEdit();
    Forget();
}

LPVOID CAbstractDiskWnd::GetInterface(std::wstring_view name) {
    // The result travels as an untyped pointer, so a caller has to cast it back to
    // CAbstractDiskWnd before converting to a base such as IDiskView; with several bases their
    // addresses can differ.
    return name == L"NetDiskWnd" ? this : CVerticalLayoutUI::GetInterface(name);
}

void CAbstractDiskWnd::BindControls() {
    CPaintManagerUI* manager = GetManager();
    if (!manager) return;
    m_controls = FindDiskViewControls(*manager, this, m_state.prefix);
    if (m_controls.list) m_controls.list->SetNetDisk(this);
    if (m_controls.tiles) {
        m_controls.tiles->SetNetDisk(this);
        m_controls.tiles->SetMultiSelect(true);
    }
    // The skin says which mode shows first.
    m_state.listMode = !m_controls.listSwitch || m_controls.listSwitch->GetCurSel() != 1;
}

// After Forget there is no current folder, so this refresh ends in RebuildFromService. If a
// current folder is still shown, it is merely reloaded.
void CAbstractDiskWnd::ActivateView() { Refresh(false); }

// Takes the view apart from the outside in: rows, then tree nodes, then the references held by
// history and state, and last the two top items, whose release frees the remaining items.
// Releasing them earlier would leave rows and nodes pointing at freed items.
void CAbstractDiskWnd::Forget() {
    ClearLists();
    SetListsNode(nullptr);
    m_tree.Clear();
    m_history.Clear();
    m_state.currentFolder.reset();
    m_state.pendingItems.clear();
    m_state.pendingOperation = kPendingNone;
    m_state.staleFolderIds.clear();
    DropEdit();
    m_state.rootItem.reset();
    m_state.trashItem.reset();
}

// Paging ---------------------------------------------------------------------------------------

void CAbstractDiskWnd::LoadFolderPage(TMYFILEINFO& folder, bool selectAfterLoad) {
    // The request to load more is used up here; otherwise each later opening of the folder would
    // fetch one more page.
    folder.loadMoreOnOpen = false;
    auto context = std::make_unique<ListRequestContext>();
    context->view = this;
    // Held weakly, because the folder may be reset or forgotten before the answer arrives.
    context->folder = folder.weak_from_this();
    context->selectAfterLoad = selectAfterLoad;
    // A negative total means the size is not known yet, so a full page is asked for from offset 0.
    // With a known total the last page is cut to what is left: total 120 and loaded 100 give
    // offset 100 and count 20, while total 120 and loaded 50 leave 70, so count is 50.
    const bool unknown = folder.total < 0;
    const int remaining = unknown ? kPageSize : folder.total - std::max(folder.loaded, 0);
    const int count = unknown || remaining > kPageSize ? kPageSize : remaining;
    const int offset = unknown ? 0 : std::max(folder.loaded, 0);
    RequestPage(folder, offset, count, std::move(context));
}

bool CAbstractDiskWnd::HasMorePages(CTreeNodeUI* node) {
    const TMYFILEINFO* folder = ItemOfControl(node);
    return folder && folder->HasMorePages();
}

void CAbstractDiskWnd::LoadMore(CTreeNodeUI* node) {
    TMYFILEINFO* folder = ItemOfControl(node);
    if (!folder) return;
    // The flag makes OpenTreeNode request the next page of a folder that is already loaded, and
    // the forced selection gets past the check that ignores the node already selected.
    folder->loadMoreOnOpen = true;
    SelectTreeNode(node, true);
}

// Tree ------------------------------------------------------------------------------------------

void CAbstractDiskWnd::RefreshTreeNode(CTreeNodeUI* node) {
    TMYFILEINFO* folder = ItemOfControl(node);
    if (!folder || !folder->IsFolder()) return;
    if (!folder->IsLoaded()) {
        LoadFolderPage(*folder, true);
        return;
    }
    // A loaded folder needs no request: its nodes are rebuilt from the cached children. That
    // replaces node objects, hence the wrapper.
    KeepShownNodes([&] { m_tree.RebuildChildNodes(node, IsTimeStyle()); });
}

// Remembers the listed and the selected folder as items, not as nodes, because `change` may
// replace the nodes and free the items. Weak references make a freed folder read as null
// afterwards, and each surviving item supplies its current node.
void CAbstractDiskWnd::KeepShownNodes(const std::function<void()>& change) {
    const TMYFILEINFO* listed = ListedFolder();
    const TMYFILEINFO* selected = ItemOfControl(m_tree.Selected());
    const std::weak_ptr<const TMYFILEINFO> listedRef =
        listed ? listed->weak_from_this() : std::weak_ptr<const TMYFILEINFO>();
    const std::weak_ptr<const TMYFILEINFO> selectedRef =
        selected ? selected->weak_from_this() : std::weak_ptr<const TMYFILEINFO>();
    change();
    const auto stillListed = listedRef.lock();
    SetListsNode(stillListed ? stillListed->treeNode : nullptr);
    if (const auto stillSelected = selectedRef.lock();
        stillSelected && stillSelected->treeNode && !stillSelected->treeNode->IsSelected())
        CDiskTree::Select(stillSelected->treeNode);
    if (m_state.editedTreeNode && !IsLiveElement(m_state.editedTreeNode)) DropEdit();
    if (m_state.editedRow && !IsLiveElement(m_state.editedRow)) DropEdit();
}

TMYFILEINFO* CAbstractDiskWnd::ListedFolder() const {
    // SetListsNode gives both controls the same node, so the tiles are asked only when the skin
    // has no list.
    if (m_controls.list) return ItemOfControl(m_controls.list->GetTreeNode());
    return m_controls.tiles ? ItemOfControl(m_controls.tiles->GetTreeNode()) : nullptr;
}

void CAbstractDiskWnd::ResetFolder(TMYFILEINFO& folder) {
    KeepShownNodes([&] {
        // The rows carry the children that go.
        if (ListsShowInside(folder)) ClearLists();
        // The child nodes go before Reset drops the items they stand for.
        if (folder.treeNode) m_tree.RemoveChildNodes(folder.treeNode);
        folder.Reset();
    });
}

// Walks from the listed folder up to its top item. With A/B listed, the answer is true for B, A
// and the root, and false for a sibling of B. When nothing is listed it is false.
bool CAbstractDiskWnd::ListsShowInside(const TMYFILEINFO& folder) const {
    for (const TMYFILEINFO* shown = ListedFolder(); shown; shown = shown->parent)
        if (shown == &folder) return true;
    return false;
}

// Opens a node as if it had been clicked. Without `force` the selected node is left alone; with it
// the folder is opened again, which reloading, paging and switching the list mode rely on. A null
// node is ignored.
void CAbstractDiskWnd::SelectTreeNode(CTreeNodeUI* node, bool force) {
    if (!node) return;
    if (!force && node == m_tree.Selected()) return;
    // Deselected first, so that opening it does not take it for a click on the selected node.
    if (node->IsSelected()) node->Select(false);
    OpenTreeNode(node);
}

void CAbstractDiskWnd::OpenTreeNode(CTreeNodeUI* node, bool rightButtonHeld) {
    TMYFILEINFO* folder = ItemOfControl(node);
    if (!folder) return;
    if (m_state.listMode) m_display.ClearSort();
    // Has to come before currentFolder is changed: Visit reads the folder being left from there.
    m_history.Visit(*folder);
    UpdateHistoryButtons();
    m_state.currentFolder = folder->weak_from_this();
    // A right click only selects; a click on the selected node is the start of a rename, which
    // belongs to the file operations.
    if (!rightButtonHeld && !node->IsSelected()) {
        ClearLists();
        SetListsNode(node);
        m_display.ResetSearchBox(*folder);
        m_state.searchMode = false;
        CDiskTree::Select(node);
        ShowPathBar(m_controls, node);
        // Requests a page when nothing is loaded, when LoadMore asked for the next one, or when
        // the derived view wants this folder fetched on opening. Otherwise the cached children are
        // shown, and ShowFolder still checks whether they are stale.
        if (!folder->IsLoaded() || (folder->HasMorePages() && folder->loadMoreOnOpen) || MustReloadOnOpen(*folder))
            LoadFolderPage(*folder, true);
        else
            ShowFolder(*folder);
    }
    m_display.OnSelectionChanged(CurrentFolder());
}

void CAbstractDiskWnd::ExpandTreeNode(CTreeNodeUI* node) {
    TMYFILEINFO* folder = ItemOfControl(node);
    if (!folder || folder->IsLoaded()) return;
    // Expanded before the request, and loaded without selecting, so the folder listed on the right
    // stays.
    node->Expand(true);
    LoadFolderPage(*folder, false);
}

void CAbstractDiskWnd::ShowFolder(TMYFILEINFO& folder) {
    if (IsStale(folder.id)) {
        // Unmarked before the reload; if the id stayed marked, the next ShowFolder of this folder
        // would throw away the new children and request them again.
        Unmark(folder.id);
        ResetFolder(folder);
        LoadFolderPage(folder, true);
        return;
    }
    // Only the selected folder may fill the lists. A page that arrives after the user has moved on
    // stays cached in its folder and is not drawn over the other one.
    if (!folder.IsLoaded() || !folder.treeNode || folder.treeNode != m_tree.Selected()) return;
    m_display.ShowFolder(folder);
}

// Refresh ---------------------------------------------------------------------------------------

void CAbstractDiskWnd::Refresh(bool forceRebuild) {
    if (!LocalPaths::IsSignedIn()) return;
    // A pause before the next refresh, so a burst of clicks sends one listing. It ends whatever
    // the listing brings: after a failed one the user must be able to try again.
    SetRefreshEnabled(false);
    if (m_pManager) m_pManager->SetTimer(this, kRefreshTimer, kRefreshPauseMilliseconds);
    // Without a current folder that still has a node there is nothing to reload in place, so the
    // whole tree is rebuilt. Otherwise only that folder is emptied and reopened; the reset leaves
    // it unloaded, which makes OpenTreeNode request its first page.
    TMYFILEINFO* current = CurrentFolder();
    if (forceRebuild || !current || !current->treeNode) {
        RebuildFromService();
        return;
    }
    ResetFolder(*current);
    current->reloadOnOpen = true;
    SelectTreeNode(current->treeNode, true);
}

// Builds an item that has no parent, in shared ownership because weak references to it are taken
// later. The root and the recycle bin both get id 1, so the id alone does not tell them apart.
std::shared_ptr<TMYFILEINFO> CAbstractDiskWnd::MakeTopItem(std::uint8_t kind, const std::wstring& name) const {
    auto item = std::make_shared<TMYFILEINFO>();
    item->id = 1;
    item->mime = L"directory";
    item->name = name;
    item->kind = kind;
    return item;
}

void CAbstractDiskWnd::RebuildFromService() {
    Forget();
    if (m_requestSpace) m_requestSpace(m_controls.diskSpace);
    m_state.rootItem = MakeTopItem(RootKind(), m_state.title);
    if (CTreeNodeUI* node = m_tree.AddTopNode(*m_state.rootItem)) CDiskTree::Select(node);
    // The root is loaded to be shown; the recycle bin below is loaded without being selected, so
    // its answer does not take the lists over.
    LoadFolderPage(*m_state.rootItem, true);
    if (const std::uint8_t trashKind = TrashKind()) {
        m_state.trashItem = MakeTopItem(trashKind, kRecycleBinName);
        m_tree.AddTopNode(*m_state.trashItem);
        LoadFolderPage(*m_state.trashItem, false);
    }
}

void CAbstractDiskWnd::SetRefreshEnabled(bool enabled) {
    if (m_controls.refresh) m_controls.refresh->SetEnabled(enabled);
}

// History and path bar --------------------------------------------------------------------------

TMYFILEINFO* CAbstractDiskWnd::FindFolder(const NodeRef& ref) const {
    for (const auto& top : {m_state.rootItem, m_state.trashItem})
        if (top)
            if (TMYFILEINFO* found = FindNode(*top, ref)) return found;
    return nullptr;
}

// Searches both trees by address alone and does not read through `wanted`, so the pointer may
// belong to an item freed earlier. A null pointer matches nothing.
TMYFILEINFO* CAbstractDiskWnd::FindLiveItem(const TMYFILEINFO* wanted) const {
    std::vector<TMYFILEINFO*> pending;
    for (const auto& top : {m_state.rootItem, m_state.trashItem})
        if (top) pending.push_back(top.get());
    while (!pending.empty()) {
        TMYFILEINFO* item = pending.back();
        pending.pop_back();
        if (item == wanted) return item;
        for (const auto& child : item->children) pending.push_back(child.get());
    }
    return nullptr;
}

void CAbstractDiskWnd::UpdateHistoryButtons() {
    if (m_controls.back) m_controls.back->SetEnabled(m_history.CanGoBack());
    if (m_controls.forward) m_controls.forward->SetEnabled(m_history.CanGoForward());
}

void CAbstractDiskWnd::GoBack() {
    TMYFILEINFO* folder = m_history.Back([this](const NodeRef& ref) { return FindFolder(ref); });
    // Set before the node is opened, so that Visit finds the target already current and adds
    // nothing. Otherwise going back from B to A would put B on the back stack again.
    if (folder) m_state.currentFolder = folder->weak_from_this();
    // Needed even when no folder was found: the search drops dead entries and may have emptied the
    // stack.
    UpdateHistoryButtons();
    if (folder) SelectTreeNode(folder->treeNode, false);
}

void CAbstractDiskWnd::GoForward() {
    // Unlike GoBack, currentFolder is left alone here: opening the node then makes Visit put the
    // folder being left on the back stack, so Back returns to it.
    TMYFILEINFO* folder = m_history.Forward([this](const NodeRef& ref) { return FindFolder(ref); });
    UpdateHistoryButtons();
    if (folder) SelectTreeNode(folder->treeNode, false);
}

void CAbstractDiskWnd::OnPathButton(CControlUI* button) {
    // The button may show a folder a reset has freed since: only a folder still in the tree counts.
    TMYFILEINFO* folder = button ? FindLiveItem(ItemOfControl(button)) : nullptr;
    if (!folder || !folder->treeNode) return;
    if (folder->treeNode != m_tree.Selected()) SelectTreeNode(folder->treeNode, false);
}

// Lists -----------------------------------------------------------------------------------------

void CAbstractDiskWnd::SetListMode(int mode) {
    const bool listMode = mode == 0;
    if (listMode == m_state.listMode) return;
    m_state.listMode = listMode;
    // Reopening the selected folder empties both controls and fills them for the new mode, so
    // listMode has to be set before this. With no selection only the mode changes.
    SelectTreeNode(m_tree.Selected(), true);
}

// Opens what a row shows: a folder through its tree node, a file from its completed download or,
// without one, through a new download request. Items in either recycle bin do nothing.
void CAbstractDiskWnd::ActivateRow(CControlUI* row) {
    TMYFILEINFO* item = ItemOfControl(row);
    if (!item || IsInRecycleBin(*item)) return;
    if (item->IsFolder()) {
        // Opening the folder clears the lists, so `row` must not be used after this call.
        SelectTreeNode(item->treeNode, false);
        return;
    }
    // Only a file our own download of this item wrote is opened: one that merely has its name may
    // be anyone's.
    const std::filesystem::path localCopy = CompletedDownloadCopies().CopyOf(*item);
    if (!localCopy.empty()) {
        const QString path = QString::fromStdString(localCopy.string());
        if (platform::OpenDownloadedFile(path) == platform::DownloadedFileOpening::kShownInFolder)
            NotifyDrive(kUiNoticeFailure,
                        platform::RunnableFileNotice(QString::fromStdWString(DisplayName(item->name))).toStdWString());
        return;
    }
    // Tells OpeningDownloadPath whether an unfinished download is already writing to a path it
    // considers.
    const LocalPathTaken ours = [](const std::filesystem::path& path) {
        return CTaskManager::GetInstance()->HasUnfinishedDownloadTo(path.string());
    };
    // Joined as paths: the remote name stays one component inside the download folder.
    const std::filesystem::path downloads = ToLocalPath(LocalPaths::GetDownloadFolder());
    RequestDownload(item->id, FromLocalPath(OpeningDownloadPath(downloads, LocalNameFor(item->name), ours)), true,
                    this);
}

void CAbstractDiskWnd::ClearLists() {
    if (m_controls.list && m_controls.list->GetCount() > 0) m_controls.list->RemoveAll();
    if (m_controls.tiles && m_controls.tiles->GetCount() > 0) m_controls.tiles->RemoveAll();
    // The edited row has just been removed, so the edit cannot go on.
    if (m_state.editedRow) DropEdit();
}

void CAbstractDiskWnd::SetListsNode(CTreeNodeUI* node) {
    if (m_controls.list) m_controls.list->SetTreeNode(node);
    if (m_controls.tiles) m_controls.tiles->SetTreeNode(node);
}

// Display ---------------------------------------------------------------------------------------

void CAbstractDiskWnd::SortByColumn(CControlUI* headerItem) {
    // Works on the folder selected in the tree, not on currentFolder, which a right click can move
    // without changing what is listed.
    if (TMYFILEINFO* folder = ItemOfControl(m_tree.Selected())) m_display.SortByColumn(headerItem, *folder);
}

void CAbstractDiskWnd::ResizeColumns() { m_display.ResizeColumns(); }

void CAbstractDiskWnd::Search() {
    if (TMYFILEINFO* folder = ItemOfControl(m_tree.Selected())) m_display.Search(*folder);
}

void CAbstractDiskWnd::OnSelectionChanged() { m_display.OnSelectionChanged(ItemOfControl(m_tree.Selected())); }

void CAbstractDiskWnd::ShowContextMenu(HWND mainWindow) {
    m_display.ShowContextMenu(ItemOfControl(m_tree.Selected()), mainWindow);
}

void CAbstractDiskWnd::ClearSearchHint() {
    CEditUI* edit = m_controls.searchWord;
    // The hint is recognised by its colour alone, so text the user typed in the normal colour is
    // kept. Code that writes the hint has to set that colour too.
    if (!edit || edit->GetTextColor() != kSearchHintColor) return;
    edit->SetTextColor(kSearchTextColor);
    edit->SetText(L"");
}

// Tips, timers and elements ---------------------------------------------------------------------

void CAbstractDiskWnd::ShowTip(const std::wstring& text) {
    if (!m_controls.tip) return;
    m_controls.tip->SetText(text);
    m_controls.tip->SetVisible(true);
    if (m_pManager) m_pManager->SetTimer(this, kTipTimer, kTipMilliseconds);
}

void CAbstractDiskWnd::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && m_pManager) {
        if (event.wParam == kTipTimer) {
            // These timers repeat until killed, so each is stopped at its first tick: the tip
            // hides after 2000 ms and the refresh button returns after 500 ms.
            m_pManager->KillTimer(this, kTipTimer);
            if (m_controls.tip) m_controls.tip->SetVisible(false);
            return;
        }
        if (event.wParam == kRefreshTimer) {
            m_pManager->KillTimer(this, kRefreshTimer);
            SetRefreshEnabled(true);
            return;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

// Tells whether an element is the open edit control, a tree node, or a row or tile of this view.
// Code that kept a control pointer across a change asks this before using it.
bool CAbstractDiskWnd::IsLiveElement(const CControlUI* element) const {
    if (!element) return false;
    if (element == m_state.editControl || m_tree.Contains(element)) return true;
    auto* control = const_cast<CControlUI*>(element);
    return (m_controls.list && m_controls.list->GetItemIndex(control) >= 0) ||
           (m_controls.tiles && m_controls.tiles->GetItemIndex(control) >= 0);
}

// Only forgets the edit; no control is touched, so it can run while the controls are going away.
// DropEdit also enables the new button, and LeaveEdit also restores the display.
void CAbstractDiskWnd::EndEdit() {
    m_state.editedTreeNode = nullptr;
    m_state.editedRow = nullptr;
    m_state.editControl = nullptr;
    m_state.editIsNew = false;
}

void CAbstractDiskWnd::DropEdit() {
    if (!m_state.editControl) return;
    EndEdit();
    // A new folder or tag whose element went is abandoned: its button is usable again.
    EnableNewButton();
}

void CAbstractDiskWnd::LeaveEdit(CControlUI* element, CControlUI* editControl) {
    // The comparison comes before GetParent, so an edit control that is no longer the open one is
    // not touched.
    if (editControl && editControl == m_state.editControl && editControl->GetParent())
        if (auto* holder = static_cast<CContainerUI*>(editControl->GetParent()->GetInterface(L"Container")))
            holder->Remove(editControl);
    // Brings back the name that the edit box covered: the item button of a tree node, or the name
    // in a row or tile. An element that has gone is skipped.
    if (CTreeNodeUI* node = TreeNodeOf(element); node && m_tree.Contains(node))
        node->GetItemButton()->SetVisible(true);
    else if (IsLiveElement(element))
        ShowRowName(element, m_state.listMode);
    // Comes last, because the steps above still compare against the stored edit control.
    EndEdit();
}

void CAbstractDiskWnd::RemoveElement(CControlUI* element) {
    if (!IsLiveElement(element)) return;
    // Read before the removal, since the element may no longer exist afterwards.
    TMYFILEINFO* item = ItemOfControl(element);
    KeepShownNodes([&] {
        if (m_tree.Contains(element)) {
            m_tree.RemoveNode(static_cast<CTreeNodeUI*>(element->GetInterface(L"TreeNode")));
        } else if (m_controls.list && m_controls.list->GetItemIndex(element) >= 0) {
            m_controls.list->Remove(element);
        } else if (m_controls.tiles) {
            m_controls.tiles->Remove(element);
        }
        // The item leaves the tree after its control. A top item has no parent and stays owned by
        // the view.
        if (item && item->parent) item->parent->Detach(item);
    });
}

// Takes an item out of its parent and hands its ownership to the caller, for whom it stays alive
// with its children. A top item cannot be detached and gives null.
std::shared_ptr<TMYFILEINFO> CAbstractDiskWnd::DetachItem(TMYFILEINFO& item) {
    if (!item.parent) return nullptr;
    std::shared_ptr<TMYFILEINFO> taken;
    KeepShownNodes([&] {
        // Whatever folder the lists show, no row may outlive the item or its children.
        if (ListsShowInside(item))
            ClearLists();
        else
            RemoveRowsOf(item);
        taken = item.parent->Detach(&item);
    });
    OnSelectionChanged();
    return taken;
}

void CAbstractDiskWnd::RemoveRowsOf(const TMYFILEINFO& item) {
    for (CContainerUI* list :
         {static_cast<CContainerUI*>(m_controls.list), static_cast<CContainerUI*>(m_controls.tiles)}) {
        if (!list) continue;
        // Runs backwards because a removal shifts the later rows down: after removing index 2 of
        // 4, the old row 3 sits at 2 and the loop goes on with 1, missing nothing.
        for (int index = list->GetCount() - 1; index >= 0; --index)
            if (ItemOfControl(list->GetItemAt(index)) == &item) list->RemoveAt(index);
    }
}

void CAbstractDiskWnd::EnableNewButton() {
    if (CControlUI* button = m_controls.ControlBySuffix(L"ButtonNewFolder")) button->SetEnabled(true);
}

// Stale folders ---------------------------------------------------------------------------------

void CAbstractDiskWnd::MarkStale(std::int32_t folderId) { m_state.staleFolderIds.push_back(folderId); }

bool CAbstractDiskWnd::IsStale(std::int32_t folderId) const {
    return std::ranges::find(m_state.staleFolderIds, folderId) != m_state.staleFolderIds.end();
}

void CAbstractDiskWnd::Unmark(std::int32_t folderId) { std::erase(m_state.staleFolderIds, folderId); }
