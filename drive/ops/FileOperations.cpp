/*
 * Turns toolbar and menu commands into requests on the selected items. Run maps a command name to
 * an operation, which reads the folder from the tree and the items from the list or tiles,
 * depending on the view mode. Remember then records the operation and its items in the shared view
 * state, and the own or shared variant of the request is sent. Most requests carry a context
 * naming the selected tree node, through which the result handler finds the folder again. New
 * folders and renames go through the in-place edit, which sends the request itself when it is
 * committed.
 */
#include "drive/ops/FileOperations.h"

#include "client/local_path.h"
#include "client/local_paths.h"
#include "contacts/ContactGroups.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "dialogs/ConfirmDlg.h"
#include "drive/FolderElements.h"
#include "drive/LocalName.h"
#include "drive/ops/FreeNames.h"
#include "duilib/UIlib.h"
#include "platform/desktop/file_dialogs.h"
#include "transfer/task_manager.h"

#include <QApplication>

#include <set>
#include <unordered_map>

using namespace DuiLib;

namespace {

// The name column starts with the icon: a click there selects, it does not rename.
constexpr int kNameClickInset = 16;
// Position of the name label in a tile's stack.
constexpr int kTileNameIndex = 2;

// Null for a null control or one that is no container, so calls can be nested without a check in
// between.
CContainerUI* AsContainer(CControlUI* control) {
    return control ? static_cast<CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
}

}  // namespace

FileOpPrompts WindowPrompts(const CControlUI* anyControl) {
    // Looks the window up each time a question is asked, not when the prompts are built, so the
    // control may join its window later. It must outlive the prompts.
    auto owner = [anyControl]() -> HWND {
        return anyControl && anyControl->GetManager() ? anyControl->GetManager()->GetPaintWindow() : nullptr;
    };
    return {
        [owner](const std::wstring& question) { return CConfirmDlg::Ask(owner(), question) == 1; },
        [] {
            std::vector<std::wstring> paths;
            for (const QString& path : platform::ChooseFilesToUpload(QApplication::activeWindow()))
                paths.push_back(path.toStdWString());
            return paths;
        },
    };
}

// Null when no tree node is selected; callers treat that as nothing to do.
TMYFILEINFO* CFileOperations::SelectedFolder() const {
    CTreeNodeUI* node = m_view.SelectedTreeNode();
    return node ? ItemOfTag(node->GetTag()) : nullptr;
}

std::vector<CControlUI*> CFileOperations::SelectedElements() const {
    // The selection of the control not in use is ignored, and a missing control counts as an empty
    // selection.
    if (m_state.listMode) return m_controls.list ? m_controls.list->GetSelectedItems() : std::vector<CControlUI*>{};
    return m_controls.tiles ? m_controls.tiles->GetSelectedItems() : std::vector<CControlUI*>{};
}

// Keeps the selection order. Elements without an item are dropped, so the result can be shorter
// than SelectedElements.
std::vector<TMYFILEINFO*> CFileOperations::SelectedItems() const {
    std::vector<TMYFILEINFO*> items;
    for (CControlUI* element : SelectedElements())
        if (TMYFILEINFO* item = element ? ItemOfTag(element->GetTag()) : nullptr) items.push_back(item);
    return items;
}

// There is a single pending slot: a delete, share or restore after a copy replaces the copied
// items. Kind and id are stored instead of pointers, so a later paste does not depend on the items
// still being in memory.
IdList CFileOperations::Remember(int operation, const std::vector<TMYFILEINFO*>& items) {
    m_state.pendingOperation = operation;
    m_state.pendingItems.clear();
    IdList ids;
    for (const TMYFILEINFO* item : items) {
        m_state.pendingItems.push_back(RefOf(*item));
        ids.push_back(item->id);
    }
    return ids;
}

// The element is the selected folder's node, not a selected row, and there is no edit control.
// Paste fills in the items and the mode, which start out empty and 0.
std::unique_ptr<FileOpContext> CFileOperations::NodeContext() const {
    return std::make_unique<FileOpContext>(FileOpContext{&m_view, m_view.SelectedTreeNode(), nullptr, {}, 0});
}

// Does nothing when the skin has no control with this suffix.
void CFileOperations::SetToolbarEnabled(const wchar_t* suffix, bool enabled) {
    if (CControlUI* button = m_controls.ControlBySuffix(suffix)) button->SetEnabled(enabled);
}

CControlUI* CFileOperations::MakePlaceholderElement(TMYFILEINFO& item) {
    if (m_state.listMode) {
        // The row's first child is the line holding the columns, and the size is the last of them.
        CControlUI* row = MakeListRow(item, HeaderColumnWidths(m_controls.list), false);
        // The size column of a folder being named stays blank and narrow-padded.
        if (CContainerUI* line = AsContainer(AsContainer(row)->GetItemAt(0)))
            if (CControlUI* size = line->GetItemAt(line->GetCount() - 1))
                size->ApplyAttributeList(
                    L"name=\"LIST_FILE_SIZE\" textpadding=\"2,0,2,0\" align=\"right\" textcolor=\"#5A5A5A\" "
                    L"endellipsis=\"true\" ");
        return row;
    }
    return MakeTile(item, {});
}

void CFileOperations::NewFolder() {
    // One edit at a time: a second placeholder would replace the first while it is still being
    // named.
    if (m_edit.IsEditing()) return;
    TMYFILEINFO* folder = SelectedFolder();
    CContainerUI* list =
        m_state.listMode ? static_cast<CContainerUI*>(m_controls.list) : static_cast<CContainerUI*>(m_controls.tiles);
    if (!folder || !list) return;
    // Stays off until the edit ends or the reply arrives, which keeps a second folder from being
    // started meanwhile.
    SetToolbarEnabled(L"ButtonNewFolder", false);
    // Must be owned by a shared_ptr: the result handler obtains one from the item and hands it to
    // the folder. The folder's children do not include it until then, so a refused folder leaves
    // no trace in the list.
    m_placeholder = std::make_shared<TMYFILEINFO>();
    m_placeholder->mime = L"directory";
    // With one child already named 新建文件夹 the proposal is "新建文件夹 (1)".
    m_placeholder->name = ProposeFolderName(*folder);
    m_placeholder->parentId = folder->id;
    m_placeholder->parent = folder;
    m_placeholder->total = 0;
    m_placeholder->loaded = 0;
    // CommitRowEdit picks the own or shared request for making the folder by this kind.
    m_placeholder->kind = IsShared() ? kSpaceSharedFolder : kSpaceOwnFolder;
    CControlUI* element = MakePlaceholderElement(*m_placeholder);
    list->Add(element);
    list->NeedUpdate();
    const int index = list->GetItemIndex(element);
    if (m_state.listMode)
        m_controls.list->SelectItem(index);
    else
        m_controls.tiles->SelectItem(index);
    // Without an edit no commit or result would follow to enable the button again.
    if (!m_edit.BeginRowEdit(element, true)) SetToolbarEnabled(L"ButtonNewFolder", true);
}

void CFileOperations::RenameSelected() {
    const std::vector<CControlUI*> selected = SelectedElements();
    // With none or several selected there is no single name to edit, so nothing happens.
    if (selected.size() == 1) m_edit.BeginRowEdit(selected.front(), false);
}

// The view mode decides what counts as the name: in the list the horizontal extent of the first
// header column, in tiles the label's rectangle.
void CFileOperations::OnNameClick(CControlUI* element, int x, int y) {
    const std::vector<CControlUI*> selected = SelectedElements();
    // A click on another element, or with several selected, is a selection change and not a
    // rename.
    if (selected.size() != 1 || selected.front() != element) return;
    const POINT point{x, y};
    if (m_state.listMode) {
        CListHeaderUI* header = m_controls.list ? m_controls.list->GetHeader() : nullptr;
        CControlUI* nameColumn = header ? header->GetItemAt(0) : nullptr;
        if (!nameColumn) return;
        const RECT& column = nameColumn->GetPos();
        // With a name column from 100 to 300, clicks at 116 to 300 start the rename. Only x is
        // tested, because the element already fixes the row.
        if (x < column.left + kNameClickInset || x > column.right) return;
    } else {
        CContainerUI* stack = AsContainer(AsContainer(element)->GetItemAt(0));
        CControlUI* label = stack ? stack->GetItemAt(kTileNameIndex) : nullptr;
        if (!label || !PtInRect(label->GetPos(), point)) return;
    }
    m_edit.BeginRowEdit(element, false);
}

void CFileOperations::DeleteSelected() {
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    if (!SelectedFolder() || items.empty()) return;
    // Asked before Remember, so answering no keeps items copied or cut earlier ready to paste.
    if (!m_prompts.confirm(L"是否删除当前选定的文件或文件夹？")) return;
    const IdList ids = Remember(kPendingDelete, items);
    if (IsShared())
        RequestShareRm(ids, NodeContext());
    else
        RequestFmRm(ids, NodeContext());
}

// Sends nothing; the items are only recorded and paste becomes available. An empty selection
// leaves the earlier record alone.
void CFileOperations::Copy() {
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    if (items.empty()) return;
    Remember(kPendingCopy, items);
    SetToolbarEnabled(L"ButtonPaste", true);
}

// The items stay where they are until Paste asks for the move and the result detaches them.
void CFileOperations::Cut() {
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    if (items.empty()) return;
    Remember(kPendingCut, items);
    SetToolbarEnabled(L"ButtonPaste", true);
}

void CFileOperations::Paste() {
    const int operation = m_state.pendingOperation;
    // Delete, share and restore fill pendingItems too, so having items is not enough: the
    // operation must be a copy or a cut.
    if (m_state.pendingItems.empty() || (operation != kPendingCopy && operation != kPendingCut)) return;
    const TMYFILEINFO* destination = SelectedFolder();
    if (!destination) return;
    IdList ids;
    for (const ItemRef& ref : m_state.pendingItems) ids.push_back(ref.id);
    auto context = NodeContext();
    // The context gets its own copy, because the view state may record another operation before
    // the reply arrives. FinishPaste uses it to find the folders the items left.
    context->pendingItems = m_state.pendingItems;
    // Tells the result handler whether items were moved or copied.
    context->mode = operation;
    const bool move = operation == kPendingCut;
    if (IsShared())
        RequestSharePaste(move, destination->id, ids, std::move(context));
    else
        RequestFmCopyToFolder(move, destination->id, ids, std::move(context));
}

void CFileOperations::DeleteFromRecycleBin() {
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    const TMYFILEINFO* bin = SelectedFolder();
    if (!bin || items.empty()) return;
    if (!m_prompts.confirm(L"彻底删除后无法恢复，是否要彻底删除？")) return;
    // Recorded only after the confirmation, as in DeleteSelected.
    const IdList ids = Remember(kPendingTrashDelete, items);
    // Marked before the request is sent, whatever its outcome.
    m_state.staleFolderIds.push_back(bin->id);
    if (IsShared())
        RequestShareTrashDel(ids, NodeContext());
    else
        RequestFmTrashDel(ids, NodeContext());
}

void CFileOperations::EmptyRecycleBin() {
    // Works on the view's bin whichever folder is selected. A missing bin, or one without listed
    // children, is left alone without a question.
    const TMYFILEINFO* bin = m_view.TrashItem();
    if (!bin || bin->children.empty()) return;
    if (!m_prompts.confirm(L"清空后无法恢复，是清空回收站？")) return;
    if (IsShared())
        RequestShareTrashDelAll(&m_view);
    else
        RequestFmTrashDelAll(&m_view);
}

void CFileOperations::RestoreSelected() {
    // The shared recycle bin offers no restore: nothing changes there, not even the clipboard.
    if (IsShared()) return;
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    if (items.empty()) return;
    // Remember runs as the argument, so the pending operation is recorded before the request goes
    // out.
    RequestFmTrashResume(Remember(kPendingRestore, items), &m_view);
}

void CFileOperations::Upload() {
    TMYFILEINFO* folder = SelectedFolder();
    if (!folder) return;
    const std::vector<std::wstring> paths = m_prompts.chooseFiles();
    // A folder not listed yet has no count to add to: opening it lists the uploads with the rest.
    if (folder->IsLoaded()) folder->AddToTotal(paths.size());
    // A cancelled chooser yields no paths and sends nothing, and a folder without a positive id
    // takes no uploads.
    if (folder->id > 0 && !paths.empty()) RequestUpload(folder->id, paths, &m_view);
}

void CFileOperations::DownloadSelected() {
    const std::filesystem::path downloads = ToLocalPath(LocalPaths::GetDownloadFolder());
    // Paths given out in this call. Two selected files both named a.txt become a.txt and "a
    // (1).txt", although neither exists on disk yet.
    std::set<std::filesystem::path> queued;
    // A download queued earlier has no file yet but will write its path when it runs.
    const LocalPathTaken taken = [&queued](const std::filesystem::path& candidate) {
        return queued.contains(candidate) || CTaskManager::GetInstance()->HasUnfinishedDownloadTo(candidate.string());
    };
    for (const TMYFILEINFO* item : SelectedItems()) {
        // Folders in a mixed selection are skipped and the files still download.
        if (item->IsFolder()) continue;
        const std::filesystem::path target = FreeLocalPath(downloads, LocalNameFor(item->name), taken);
        // Has to be added before the next item is looked at, or an equal name would get the same
        // path.
        queued.insert(target);
        RequestDownload(item->id, FromLocalPath(target), false, &m_view);
    }
}

void CFileOperations::ShareSelected() {
    if (!SelectedFolder()) return;
    const std::vector<TMYFILEINFO*> items = SelectedItems();
    if (items.empty()) return;
    const IdList ids = Remember(kPendingShare, items);
    if (IsShared())
        RequestShareCancel(ids.front(), NodeContext());
    else
        RequestShareCreate(ids.front(), ContactGroups().FriendNames(), NodeContext());
}

bool CFileOperations::Run(const std::wstring& command) {
    using Operation = void (CFileOperations::*)();
    // Built on the first call and shared by all views. Names must match exactly, and a toolbar
    // button and a menu item may lead to the same operation.
    static const std::unordered_map<std::wstring, Operation> kOperations{
        {L"ButtonNewFolder", &CFileOperations::NewFolder},
        {L"netDisk_rbutton_newfoler", &CFileOperations::NewFolder},
        {L"netDisk_rbutton_rename", &CFileOperations::RenameSelected},
        {L"ButtonDelete", &CFileOperations::DeleteSelected},
        {L"netDisk_rbutton_delete", &CFileOperations::DeleteSelected},
        {L"ButtonCopy", &CFileOperations::Copy},
        {L"netDisk_rbutton_copy", &CFileOperations::Copy},
        {L"ButtonCut", &CFileOperations::Cut},
        {L"netDisk_rbutton_cut", &CFileOperations::Cut},
        {L"ButtonPaste", &CFileOperations::Paste},
        {L"netDisk_rbutton_paste", &CFileOperations::Paste},
        {L"ButtonRealDelete", &CFileOperations::DeleteFromRecycleBin},
        {L"netDisk_rbutton_recycle_delete", &CFileOperations::DeleteFromRecycleBin},
        {L"ButtonClear", &CFileOperations::EmptyRecycleBin},
        {L"netDisk_rbutton_recycle_clear", &CFileOperations::EmptyRecycleBin},
        {L"ButtonRestore", &CFileOperations::RestoreSelected},
        {L"netDisk_rbutton_recycle_reduct", &CFileOperations::RestoreSelected},
        {L"ButtonUpdate", &CFileOperations::Upload},
        {L"netDisk_rbutton_upload", &CFileOperations::Upload},
        {L"ButtonDownload", &CFileOperations::DownloadSelected},
        {L"netDisk_rbutton_download", &CFileOperations::DownloadSelected},
        {L"ButtonShare", &CFileOperations::ShareSelected},
        {L"netDisk_rbutton_share", &CFileOperations::ShareSelected},
    };
    const auto found = kOperations.find(command);
    // False lets the caller try other meanings of the name. True only says that an operation was
    // found; it may still have declined to act.
    if (found == kOperations.end()) return false;
    (this->*found->second)();
    return true;
}
