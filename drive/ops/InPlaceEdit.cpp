/*
 * Lets the user type a name directly in a row, tile or tree node by laying an edit control over
 * its label. A Begin method checks the item, Cover hides the label and inserts the edit, and Start
 * records both in the shared view state. A Commit method then either sends one request, leaving
 * the result handler to end the edit, or ends it on the spot through Abandon. Only one edit runs
 * at a time, and each is committed at most once.
 */
#include "drive/ops/InPlaceEdit.h"

#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "duilib/UIlib.h"

#include <memory>

using namespace DuiLib;

namespace {

constexpr int kListNameIndex = 1;  // icon, name, …
constexpr int kTileNameIndex = 2;  // picture, local-copy mark, name
// Insert position in the tile's stack, which pushes the name label from 2 to 3 while the edit is
// there.
constexpr int kTileEditIndex = 1;
constexpr int kTreeEditIndex = 3;

CContainerUI* AsContainer(CControlUI* control) {
    return control ? static_cast<CContainerUI*>(control->GetInterface(L"Container")) : nullptr;
}

// The horizontal line of a row or the vertical stack of a tile.
CContainerUI* LayoutOf(CControlUI* element) {
    CContainerUI* holder = AsContainer(element);
    return holder ? AsContainer(holder->GetItemAt(0)) : nullptr;
}

// One pixel more on each side makes up for the edit's border: 2,0,2,0 becomes 3,1,3,1.
RECT Widened(RECT padding) { return {padding.left + 1, padding.top + 1, padding.right + 1, padding.bottom + 1}; }

bool IsRenamable(const TMYFILEINFO* item) { return item->kind == kSpaceOwnFolder || item->kind == kSpaceSharedFolder; }

// Unlike the context of other operations, this one names the edited element and carries the edit
// control, from which the handler reads the new name.
std::unique_ptr<FileOpContext> EditContext(IDiskView& view, const DiskViewState& state, CControlUI* element) {
    return std::make_unique<FileOpContext>(FileOpContext{&view, element, state.editControl, {}, 0});
}

}  // namespace

// The positions hold only once the edit is out of the layout; while it is in, the label sits one
// place further on.
void ShowRowName(CControlUI* element, bool listMode) {
    if (CContainerUI* layout = LayoutOf(element))
        if (CControlUI* label = layout->GetItemAt(listMode ? kListNameIndex : kTileNameIndex)) label->SetVisible(true);
}

CEditUI* CInPlaceEdit::Cover(CControlUI* covered, CControlUI* layout, int index, const std::wstring& text,
                             const wchar_t* name) {
    auto* label = static_cast<CLabelUI*>(covered->GetInterface(L"Label"));
    auto* holder = AsContainer(layout);
    // Both tests come before anything is created or hidden, so null means the layout is unchanged.
    if (!label || !holder) return nullptr;
    auto* edit = new CEditUI;
    edit->SetName(name);
    if (label->GetFixedWidth() > 0) edit->SetFixedWidth(label->GetFixedWidth());
    edit->SetFont(label->GetFont());
    edit->SetTextColor(label->GetTextColor());
    edit->SetTextStyle(label->GetTextStyle());
    edit->SetBorderColor(label->GetTextColor());
    edit->SetBorderSize(1);
    edit->SetTextPadding(Widened(label->GetTextPadding()));
    edit->SetText(text);
    label->SetVisible(false);
    holder->AddAt(edit, index);
    edit->SetVisible(true);
    // Remembered so that Abandon can show the label again.
    m_coveredLabel = label;
    return edit;
}

// Clears the committed flag, which would otherwise block the commit of this edit, and records the
// element as either tree node or row.
void CInPlaceEdit::Start(CControlUI* element, CEditUI* edit, bool isNew, bool onTree) {
    m_committed = false;
    m_state.editIsNew = isNew;
    (onTree ? m_state.editedTreeNode : m_state.editedRow) = element;
    m_state.editControl = edit;
    edit->SetSelAll();
    edit->SetFocus();
}

bool CInPlaceEdit::BeginRowEdit(CControlUI* row, bool isNew) {
    if (IsEditing() || !row) return false;
    TMYFILEINFO* item = ItemOfTag(row->GetTag());
    // A new row skips these checks. An existing one needs an item of the own or shared space and
    // must not be marked as a system folder.
    if (!isNew && (!item || !IsRenamable(item) || row->GetUserData() == L"system")) return false;
    CContainerUI* layout = LayoutOf(row);
    if (!layout) return false;
    CEditUI* edit = nullptr;
    if (m_state.listMode) {
        CControlUI* label = layout->GetItemAt(kListNameIndex);
        if (!label) return false;
        edit = Cover(label, layout, kListNameIndex, std::wstring(label->GetText()), kListEditName);
    } else {
        CControlUI* label = layout->GetItemAt(kTileNameIndex);
        if (!label) return false;
        // For files in tiles the name comes from the item instead of the label, and the extension
        // is kept out of the edit: "photo.jpg" shows "photo" and stores ".jpg" as user data.
        std::wstring text = std::wstring(label->GetText());
        std::wstring extension;
        if (item && !item->IsFolder()) {
            if (item->name.empty()) {
                text = L"新文件名";
            } else if (const std::size_t dot = item->name.rfind(L'.'); dot != std::wstring::npos) {
                text = item->name.substr(0, dot);
                extension = item->name.substr(dot);
            } else {
                text = item->name;
            }
        }
        edit = Cover(label, layout, kTileEditIndex, text, kListEditName);
        if (edit) edit->SetUserData(extension);
    }
    if (!edit) return false;
    Start(row, edit, isNew, false);
    return true;
}

bool CInPlaceEdit::BeginTreeEdit(CTreeNodeUI* node, bool isNew) {
    if (IsEditing() || !node || !node->GetItemButton()) return false;
    const TMYFILEINFO* item = ItemOfTag(node->GetTag());
    // Stricter than for rows: in the tree only own-space folders can be renamed.
    if (!isNew && (!item || item->kind != kSpaceOwnFolder || node->GetUserData() == L"system")) return false;
    CEditUI* edit = Cover(node->GetItemButton(), node->GetTreeNodeHorizontal(), kTreeEditIndex,
                          std::wstring(node->GetItemButton()->GetText()), kTreeEditName);
    if (!edit) return false;
    Start(node, edit, isNew, true);
    return true;
}

// Ends the edit without a request. The label pointer is null once a request has been sent, since
// showing it again is then the handler's part.
void CInPlaceEdit::Abandon() {
    if (CControlUI* edit = m_state.editControl)
        if (CContainerUI* holder = AsContainer(edit->GetParent())) holder->Remove(edit);
    if (m_coveredLabel) m_coveredLabel->SetVisible(true);
    m_coveredLabel = nullptr;
    m_view.EndEdit();
}

void CInPlaceEdit::EndRowEditLocally(TMYFILEINFO* item) {
    Abandon();
    // Selecting the parent's node brings the view back to the folder that lists the item.
    if (item && item->parent) m_view.SelectTreeNode(item->parent->treeNode, true);
    m_view.EnableNewButton();
}

void CInPlaceEdit::CommitRowEdit() {
    if (!m_state.editedRow || !m_state.editControl || m_committed) return;
    // Stays set until the next Start, so a second commit while the request is under way does
    // nothing.
    m_committed = true;
    CControlUI* row = m_state.editedRow;
    TMYFILEINFO* item = ItemOfTag(row->GetTag());
    std::wstring text(m_state.editControl->GetText());
    // Tested before the kept extension is added, so an extension alone is not accepted as a name.
    if (text.empty()) {
        NotifyDrive(3, L"文件名不能为空");
        EndRowEditLocally(item);
        return;
    }
    if (!item) {
        EndRowEditLocally(item);
        return;
    }
    if (m_state.editIsNew) {
        // The handler names the placeholder after the edit's text and ends the edit.
        m_coveredLabel = nullptr;
        if (item->kind == kSpaceSharedFolder)
            RequestShareMkdir(text, item->parentId, EditContext(m_view, m_state, row));
        else
            RequestFmMKdir(text, item->parentId, EditContext(m_view, m_state, row));
        return;
    }
    // Only own-space items send a rename; for others the old label comes back.
    if (item->kind != kSpaceOwnFolder) {
        EndRowEditLocally(item);
        return;
    }
    // Puts the extension back: "photo" with ".jpg" gives "photo.jpg". In list mode no user data
    // was set, so the text already is the full name.
    text += m_state.editControl->GetUserData();
    // An unchanged name needs no request.
    if (text == item->name) {
        EndRowEditLocally(item);
        return;
    }
    if (!item->IsFolder() && item->parent) m_state.staleFolderIds.push_back(item->parent->id);
    // The handler takes the new name from the edit: it carries the kept extension too.
    m_state.editControl->SetText(text);
    m_coveredLabel = nullptr;
    RequestFmReName(item->id, text, EditContext(m_view, m_state, row));
}

void CInPlaceEdit::CommitTreeEdit() {
    if (!m_state.editedTreeNode || !m_state.editControl || m_committed) return;
    m_committed = true;
    auto* node = static_cast<CTreeNodeUI*>(m_state.editedTreeNode->GetInterface(L"TreeNode"));
    TMYFILEINFO* item = node ? ItemOfTag(node->GetTag()) : nullptr;
    const std::wstring text(m_state.editControl->GetText());
    // Worked out before the node may be removed below, as that can free the item.
    const bool newTag = item && item->kind == kSpacePhotoTag && m_state.editIsNew;
    if (newTag && !text.empty()) {
        m_coveredLabel = nullptr;
        RequestPhotoTagCreate(text, EditContext(m_view, m_state, node));
        return;
    }
    // A rename needs an existing own-space folder and a name that is both non-empty and different;
    // everything else falls through to the local ending.
    if (item && !text.empty() && item->kind == kSpaceOwnFolder && !m_state.editIsNew && text != item->name) {
        m_coveredLabel = nullptr;
        RequestFmReName(item->id, text, EditContext(m_view, m_state, node));
        return;
    }
    if (text.empty()) NotifyDrive(3, L"文件名不能为空");
    Abandon();
    // A new tag left without a name was never created remotely, so its node goes too.
    if (newTag) {
        m_view.RemoveElement(node);
        m_view.EnableNewButton();
        return;
    }
    // Rebuilds the node and shows its folder again after an edit that changed nothing.
    m_view.RefreshTreeNode(node);
    if (item) m_view.ShowFolder(*item);
}
