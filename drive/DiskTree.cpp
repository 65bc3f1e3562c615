/*
 * Builds the folder nodes of a drive page's tree and keeps the two-way link between a node and the
 * item it shows. Nodes come from MakeNode, which sets both directions of that link; AddTopNode,
 * RebuildChildNodes and InsertFirstChild then attach the node to the tree or to a parent node.
 * Removal runs the other way: RemoveNode and Clear first call Unlink on the subtree, then let the
 * tree drop the controls. Since Unlink reads the items, nodes have to be removed while their items
 * still exist.
 */
#include "drive/DiskTree.h"

#include "client/display_name.h"
#include "duilib/UITreeView.h"

namespace {

constexpr wchar_t kTreeNodeName[] = L"NetDiskTreeItem";
constexpr wchar_t kRecycleBinName[] = L"回收站";
constexpr int kTreeNodeWidth = 180;
// The row's content 16 px high inside the node's 26: the 16 px folder icon keeps its size and
// the expander mark sits in the middle.
constexpr wchar_t kTreeRowInset[] = L"inset=\"0,5,0,5\"";

// The pair below uses the same two 9 px cells of the sheet with normal and selected exchanged, so
// the strings are not interchangeable: in the same button state they draw opposite marks. This one
// goes with a node that is collapsed right after it is made.
constexpr wchar_t kNewChildExpander[] =
    L"normalimage=\"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'\" "
    L"selectedimage=\"file='tree_expand.png' source='18,0,27,9' dest='4,4,13,13'\"";
constexpr wchar_t kParentExpander[] =
    L"selectedimage=\"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'\" "
    L"normalimage=\"file='tree_expand.png' source='18,0,27,9' dest='4,4,13,13'\"";
// Empty file names replace the images set earlier, so a folder that lost its last child folder
// does not keep an expander mark.
constexpr wchar_t kNoExpander[] = L"normalimage=\"file='' \" selectedimage=\"file=''\"";

// `source` is left,top,right,bottom in the sheet: "368,0,384,16" is the 16 px cell starting at x =
// 368. The three states share one cell, so hovering or selecting leaves the icon unchanged.
std::wstring SheetIcon(const wchar_t* source) {
    const std::wstring image = std::wstring(L"\"file='treeview_icon.png' source='") + source + L"'\"";
    return L"normalimage=" + image + L" hotimage=" + image + L" selectedimage=" + image;
}

std::wstring PhotoIcon(const wchar_t* file) {
    const std::wstring name = file;
    return L"normalimage=\"file='" + name + L"' \" hotimage=\"file='" + name + L"' \" selectedimage=\"file='" + name +
           L"'\"";
}

// Root and recycle bin are recognised by address, not by name, so a folder that merely has the
// same name is not marked for that reason.
bool IsSystemItem(const TMYFILEINFO& item, const DiskViewState& state) {
    return &item == state.rootItem.get() || &item == state.trashItem.get() || !item.editable;
}

}  // namespace

// The order of the tests matters: an item named like the view's title gets its sheet icon even in
// the photo view, before viewKind 2 would give it a tag picture.
std::wstring TreeIconAttribute(const TMYFILEINFO& item, const DiskViewState& state, bool photoTimeStyle) {
    if (item.name == state.title) return SheetIcon(L"0,0,16,16");
    if (item.name == kRecycleBinName) return SheetIcon(L"368,0,384,16");
    if (state.viewKind == 2) return PhotoIcon(photoTimeStyle ? L"time_tag_tree.png" : L"common_tag_tree.png");
    return SheetIcon(L"64,0,80,16");
}

TMYFILEINFO* ItemOfControl(const DuiLib::CControlUI* control) {
    return control ? ItemOfTag(control->GetTag()) : nullptr;
}

// The search starts at the control itself, so passing a node returns that node.
DuiLib::CTreeNodeUI* TreeNodeOf(DuiLib::CControlUI* control) {
    for (; control; control = control->GetParent())
        if (auto* node = static_cast<DuiLib::CTreeNodeUI*>(control->GetInterface(L"TreeNode"))) return node;
    return nullptr;
}

// The caller must attach the result, which has no parent yet. An item points to one node at a
// time: making a second node for it redirects item.treeNode to the new one.
DuiLib::CTreeNodeUI* CDiskTree::MakeNode(TMYFILEINFO& item, bool photoTimeStyle) const {
    auto* node = new DuiLib::CTreeNodeUI();
    node->SetName(kTreeNodeName);
    node->SetFixedWidth(kTreeNodeWidth);
    node->SetAttribute(L"horizattr", kTreeRowInset);
    node->SetContextMenuUsed(true);
    node->SetItemText(DisplayName(item.name));
    node->SetAttribute(L"tooltip", DisplayName(item.name));
    node->GetItemButton()->SetName(L"netDiskTreeItemBtn");
    node->GetFolderButton()->SetName(L"netDiskTreeFolderBtn");
    node->GetCheckBox()->SetName(L"netDiskTreeCheckBtn");
    // The check box serves as the holder of the folder icon, so it must not react to clicks.
    node->GetCheckBox()->SetMouseEnabled(false);
    node->SetAttribute(L"checkboxattr", TreeIconAttribute(item, m_state, photoTimeStyle));
    if (IsSystemItem(item, m_state)) node->SetUserData(L"system");
    node->SetTag(TagOfItem(&item));
    item.treeNode = node;
    return node;
}

DuiLib::CTreeNodeUI* CDiskTree::AddTopNode(TMYFILEINFO& item) {
    if (!m_controls.tree) return nullptr;
    DuiLib::CTreeNodeUI* node = MakeNode(item, false);
    m_controls.tree->Add(node);
    return node;
}

// Old nodes go before new ones are made, so each item's link is cleared and then set afresh.
void CDiskTree::RebuildChildNodes(DuiLib::CTreeNodeUI* node, bool photoTimeStyle) {
    TMYFILEINFO* folder = ItemOfControl(node);
    if (!folder) return;
    RemoveChildNodes(node);
    // Folders inside the recycle bin get no nodes; the bin's own node therefore ends with no
    // children and no expander.
    const bool insideRecycleBin = folder == m_state.trashItem.get();
    for (const auto& child : folder->children) {
        if (!child->IsFolder() || insideRecycleBin) continue;
        DuiLib::CTreeNodeUI* childNode = MakeNode(*child, photoTimeStyle);
        // These two kinds get an expander before their content is known. If the child is loaded,
        // the recursive call below replaces it: a loaded folder without subfolders ends with
        // kNoExpander, an unloaded one keeps this mark.
        if (child->kind == kSpaceOwnFolder || child->kind == kSpaceSharedFolder) {
            childNode->SetAttribute(L"folderattr", kNewChildExpander);
            childNode->Expand(false);
        }
        node->AddChildNode(childNode);
        if (child->IsLoaded()) RebuildChildNodes(childNode, photoTimeStyle);
    }
    node->SetAttribute(L"folderattr", node->IsHasChild() ? kParentExpander : kNoExpander);
}

// As the parent's item does not list this item, a later RebuildChildNodes on the parent removes
// the node and does not make it again.
DuiLib::CTreeNodeUI* CDiskTree::InsertFirstChild(DuiLib::CTreeNodeUI* parent, TMYFILEINFO& item, bool photoTimeStyle) {
    if (!parent) return nullptr;
    DuiLib::CTreeNodeUI* node = MakeNode(item, photoTimeStyle);
    parent->AddChildNodeAt(node, 0);
    parent->SetAttribute(L"folderattr", kParentExpander);
    return node;
}

// Taking the last child each time leaves the indexes of the others unchanged. The node must not be
// null.
void CDiskTree::RemoveChildNodes(DuiLib::CTreeNodeUI* node) {
    while (node->IsHasChild()) RemoveNode(node->GetChildNode(node->GetCountChild() - 1));
}

void CDiskTree::RemoveNode(DuiLib::CTreeNodeUI* node) {
    if (!node) return;
    // Has to precede the removal, after which the node and its subtree may no longer be read.
    Unlink(node);
    if (DuiLib::CTreeNodeUI* parent = node->GetParentNode())
        parent->RemoveNode(node);
    else if (m_controls.tree)
        m_controls.tree->Remove(node);
}

void CDiskTree::Clear() {
    if (!m_controls.tree) return;
    // Nested nodes are rows of the same flat list. Starting from the parentless ones is enough,
    // since Unlink descends by itself.
    for (int i = 0; i < m_controls.tree->GetCount(); ++i)
        if (auto* node = static_cast<DuiLib::CTreeNodeUI*>(m_controls.tree->GetItemAt(i)->GetInterface(L"TreeNode"));
            node && !node->GetParentNode())
            Unlink(node);
    m_controls.tree->RemoveAll();
}

void CDiskTree::Unlink(DuiLib::CTreeNodeUI* node) {
    for (int i = 0; i < node->GetCountChild(); ++i) Unlink(node->GetChildNode(i));
    // The comparison protects an item that already belongs to a newer node: unlinking the older
    // one must not clear the newer link.
    if (TMYFILEINFO* item = ItemOfControl(node); item && item->treeNode == node) item->treeNode = nullptr;
    node->SetTag(0);
}

// The node must not be null. Visibility is tested after the ancestors are opened, so a collapsed
// parent is not mistaken for a hidden page.
void CDiskTree::Select(DuiLib::CTreeNodeUI* node) {
    for (DuiLib::CTreeNodeUI* above = node->GetParentNode(); above; above = above->GetParentNode())
        if (!above->IsExpanded()) above->Expand(true);
    // A list selects only a shown row; a page the main window does not show hides the rows of
    // its tree too, and the view opens its folders there all the same (after a login).
    const bool onHiddenPage = !node->IsVisible();
    if (onHiddenPage) node->SetInternVisible(true);
    node->Select(true);
    if (onHiddenPage) node->SetInternVisible(false);
}

DuiLib::CTreeNodeUI* CDiskTree::Selected() const {
    if (!m_controls.tree) return nullptr;
    // With nothing selected the index is -1, for which the tree returns no row, and the result is
    // null.
    DuiLib::CControlUI* row = m_controls.tree->GetItemAt(m_controls.tree->GetCurSel());
    return row ? static_cast<DuiLib::CTreeNodeUI*>(row->GetInterface(L"TreeNode")) : nullptr;
}

// Nested nodes count as well, being rows of the tree. A button inside a row does not; pass it
// through TreeNodeOf first.
bool CDiskTree::Contains(const DuiLib::CControlUI* control) const {
    return m_controls.tree && control && m_controls.tree->GetItemIndex(const_cast<DuiLib::CControlUI*>(control)) >= 0;
}
