/*
 * Shows a tree as a flat list: each node is a list row, and the nodes' parent and child links
 * exist beside the row order. Rows follow the tree depth first, so a subtree is one unbroken block
 * starting at its node; inserting and removing must keep both structures in step. Folding removes
 * no rows, it only hides those with a folded ancestor. The fold state lives in the node and is
 * mirrored by its expander button, and either side can start a change. Nodes can also be built up
 * outside a tree, where a parent owns its children until the whole subtree is inserted.
 */
#include "duilib/UITreeView.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"

namespace DuiLib {

namespace {

// The expander: selected means the node's children are hidden. A node without children has
// nothing to hide, so its expander stays unselected and shows its normal image: skins give a
// folder whose children are not known yet the folded mark there.
class CTreeFolderButtonUI : public CCheckBoxUI {
public:
    explicit CTreeFolderButtonUI(CTreeNodeUI* node) : m_node(node) {}
    void Selected(bool selected, bool triggerEvent = true) override {
        if (selected && !m_node->IsHasChild()) return;
        CCheckBoxUI::Selected(selected, triggerEvent);
        // Equal values mean that node and button disagree, since selected stands for folded.
        // Expand calls back into ShowFoldState, which finds the button already up to date, and so
        // the mutual calls end.
        if (m_node->IsExpanded() == selected) m_node->Expand(!selected);
    }

private:
    CTreeNodeUI* m_node;
};

// Leaves out the node's own fold state, which affects its descendants and not its own row. A
// top-level node has no ancestors and gives true.
bool AncestorsExpanded(const CTreeNodeUI* node) {
    for (const CTreeNodeUI* p = node->GetParentNode(); p; p = p->GetParentNode())
        if (!p->IsExpanded()) return false;
    return true;
}

}  // namespace

// Builds the row from left to right: indent, expander, check box and item text, held in one
// horizontal layout. The expander only stores the `this` it is given, so passing it during
// construction works.
CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parentNode)
    : m_pParentNode(parentNode),
      m_pHoriz(new CHorizontalLayoutUI),
      m_pDottedLine(new CControlUI),
      m_pFolderButton(new CTreeFolderButtonUI(this)),
      m_pCheckBox(new CCheckBoxUI),
      m_pItemButton(new COptionUI) {
    m_cxyFixed.cy = 26;
    m_pHoriz->SetMouseEnabled(false);
    m_pHoriz->SetChildPadding(2);
    m_pDottedLine->SetVisible(false);
    m_pDottedLine->SetMouseEnabled(false);
    m_pFolderButton->SetFixedWidth(16);
    m_pFolderButton->SetName(L"");
    m_pCheckBox->SetFixedWidth(16);
    m_pCheckBox->SetMouseEnabled(false);
    m_pItemButton->SetMouseEnabled(false);
    m_pItemButton->SetTextStyle(DT_VCENTER | DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
    m_pItemButton->SetTextPadding({4, 0, 4, 0});
    m_pHoriz->Add(m_pDottedLine);
    m_pHoriz->Add(m_pFolderButton);
    m_pHoriz->Add(m_pCheckBox);
    m_pHoriz->Add(m_pItemButton);
    // Calls the base class directly because this class's own AddAt would put the layout inside
    // itself.
    CListContainerElementUI::AddAt(m_pHoriz, 0);
}

CTreeNodeUI::~CTreeNodeUI() {
    // Inside a tree the child nodes are rows of the tree and go with it; outside, they are ours.
    if (!m_pTreeView)
        for (auto* child : m_children) delete child;
}

LPCTSTR CTreeNodeUI::GetClass() const { return L"TreeNodeUI"; }

LPVOID CTreeNodeUI::GetInterface(std::wstring_view name) {
    return name == L"TreeNode" ? this : CListContainerElementUI::GetInterface(name);
}

// Tree nodes become child nodes with rows of their own; other controls are placed in this node's
// row.
bool CTreeNodeUI::Add(CControlUI* control) {
    if (auto* node = static_cast<CTreeNodeUI*>(control ? control->GetInterface(L"TreeNode") : nullptr))
        return AddChildNode(node);
    return m_pHoriz->Add(control);
}

bool CTreeNodeUI::AddAt(CControlUI* control, int index) {
    if (auto* node = static_cast<CTreeNodeUI*>(control ? control->GetInterface(L"TreeNode") : nullptr))
        return AddChildNodeAt(node, index);
    return m_pHoriz->AddAt(control, index);
}

bool CTreeNodeUI::Remove(CControlUI* control, bool doNotDestroy) {
    if (auto* node = static_cast<CTreeNodeUI*>(control ? control->GetInterface(L"TreeNode") : nullptr)) {
        if (IndexOfChild(node) >= 0) return RemoveNode(node);
    }
    // The layout holds the parts of the row that the members point to, so it cannot be removed.
    if (control == m_pHoriz) return false;
    return m_pHoriz->Remove(control, doNotDestroy);
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* node) { return AddChildNodeAt(node, GetCountChild()); }

// An index outside the range is clamped, so a large one appends. The node should have no other
// parent at this point, as only the link to the new one is set here.
bool CTreeNodeUI::AddChildNodeAt(CTreeNodeUI* node, int index) {
    if (!node || node == this) return false;
    index = std::clamp(index, 0, GetCountChild());
    node->m_pParentNode = this;
    m_children.insert(m_children.begin() + index, node);
    // The first child can turn an unfolded mark into a folded one, so this follows the insertion.
    ShowFoldState();
    // Needs the new parent link, because the indent comes from the depth in the parent chain.
    node->UpdateIndent();
    if (m_pTreeView) {
        // The new row goes below everything that belongs to the previous sibling. If that sibling
        // is at row 4 with two descendants at 5 and 6, the node is inserted at row 7.
        CTreeNodeUI* before = index == 0 ? this : m_children[index - 1]->GetLastDescendant();
        int row = m_pTreeView->GetItemIndex(before) + 1;
        m_pTreeView->InsertSubtree(node, row);
        m_pTreeView->UpdateSubtreeVisibility(node);
    }
    return true;
}

// The node and its descendants are destroyed in both cases, so the caller's pointer is no longer
// valid afterwards.
bool CTreeNodeUI::RemoveNode(CTreeNodeUI* node) {
    int index = IndexOfChild(node);
    if (index < 0) return false;
    m_children.erase(m_children.begin() + index);
    ShowFoldState();
    if (m_pTreeView)
        m_pTreeView->RemoveSubtree(node, false);
    else
        delete node;
    return true;
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    return index >= 0 && index < GetCountChild() ? m_children[index] : nullptr;
}

int CTreeNodeUI::IndexOfChild(const CTreeNodeUI* node) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i] == node) return static_cast<int>(i);
    return -1;
}

int CTreeNodeUI::GetTreeLevel() const { return m_pParentNode ? m_pParentNode->GetTreeLevel() + 1 : 0; }

// This is the bottom row of the node's block in the list; a leaf returns itself.
CTreeNodeUI* CTreeNodeUI::GetLastDescendant() {
    return m_children.empty() ? this : m_children.back()->GetLastDescendant();
}

// The state is stored first because the expander and the visibility update both read it.
bool CTreeNodeUI::Expand(bool expand) {
    m_bExpanded = expand;
    ShowFoldState();
    if (m_pTreeView) m_pTreeView->UpdateSubtreeVisibility(this);
    NeedParentUpdate();
    return true;
}

void CTreeNodeUI::ShowFoldState() {
    const bool folded = !m_bExpanded && IsHasChild();
    // Selecting only on a difference stops the recursion between this method and the expander. The
    // event is suppressed because this only mirrors the node's state.
    if (m_pFolderButton->IsSelected() != folded) m_pFolderButton->Selected(folded, false);
}

bool CTreeNodeUI::Select(bool select) {
    bool done = CListContainerElementUI::Select(select);
    // Takes the resulting state rather than the argument, so the button stays right if the base
    // class did not apply the change.
    m_pItemButton->Selected(IsSelected(), false);
    return done;
}

void CTreeNodeUI::SetItemText(const CDuiString& text) { m_pItemButton->SetText(text); }
CDuiString CTreeNodeUI::GetItemText() const { return m_pItemButton->GetText(); }
void CTreeNodeUI::SetItemTextColor(DWORD color) { m_pItemButton->SetTextColor(color); }
void CTreeNodeUI::SetItemHotTextColor(DWORD color) { m_pItemButton->SetHotTextColor(color); }
void CTreeNodeUI::SetSelItemTextColor(DWORD color) { m_pItemButton->SetSelectedTextColor(color); }
void CTreeNodeUI::SetVisibleFolderBtn(bool visible) { m_pFolderButton->SetVisible(visible); }
bool CTreeNodeUI::GetVisibleFolderBtn() const { return m_pFolderButton->IsVisible(); }
void CTreeNodeUI::SetVisibleCheckBtn(bool visible) { m_pCheckBox->SetVisible(visible); }
bool CTreeNodeUI::GetVisibleCheckBtn() const { return m_pCheckBox->IsVisible(); }
void CTreeNodeUI::CheckBoxSelected(bool selected) { m_pCheckBox->Selected(selected); }
bool CTreeNodeUI::IsCheckBoxSelected() const { return m_pCheckBox->IsSelected(); }

// Outside a tree a default step of 16 applies; at level 2 that gives 32. Children are included
// because their depth changes along with this node's.
void CTreeNodeUI::UpdateIndent() {
    int indent = m_pTreeView ? m_pTreeView->GetIndent() : 16;
    // A zero width would stretch in the row's layout: top-level nodes hide the indent instead.
    int width = GetTreeLevel() * indent;
    m_pDottedLine->SetFixedWidth(width);
    m_pDottedLine->SetVisible(width > 0);
    for (auto* child : m_children) child->UpdateIndent();
}

void CTreeNodeUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"text")
        SetItemText(value);
    else if (n == L"folderattr")
        m_pFolderButton->ApplyAttributeList(value);
    else if (n == L"checkboxattr")
        m_pCheckBox->ApplyAttributeList(value);
    else if (n == L"itemattr")
        m_pItemButton->ApplyAttributeList(value);
    else if (n == L"horizattr")
        m_pHoriz->ApplyAttributeList(value);
    else if (n == L"dotlineattr")
        m_pDottedLine->ApplyAttributeList(value);
    else if (n == L"visiblefolderbtn")
        SetVisibleFolderBtn(ParseBool(value));
    else if (n == L"visiblecheckbtn")
        SetVisibleCheckBtn(ParseBool(value));
    else if (n == L"itemtextcolor")
        SetItemTextColor(ParseColor(value));
    else if (n == L"itemhottextcolor")
        SetItemHotTextColor(ParseColor(value));
    else if (n == L"selitemtextcolor")
        SetSelItemTextColor(ParseColor(value));
    else if (n == L"expand")
        Expand(ParseBool(value));
    else if (n == L"tooltip") {
        CListContainerElementUI::SetAttribute(name, value);
        // Set on the item button as well as on the row, so both parts carry the same tip.
        m_pItemButton->SetToolTip(value);
    } else
        CListContainerElementUI::SetAttribute(name, value);
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    CListContainerElementUI::DoEvent(event);
    if (event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) {
        // The item button shows the row's hover colour.
        TEventUI copy = event;
        copy.pSender = m_pItemButton;
        // The button normally takes no mouse input, as set in the constructor; it is enabled just
        // for this forwarded event.
        m_pItemButton->SetMouseEnabled(true);
        m_pItemButton->DoEvent(copy);
        m_pItemButton->SetMouseEnabled(false);
    }
}

CTreeViewUI::CTreeViewUI() {
    m_pHeader->SetVisible(false);
    m_ListInfo.dwSelectedBkColor = 0xFFC1E3FF;
}

LPCTSTR CTreeViewUI::GetClass() const { return L"TreeViewUI"; }

LPVOID CTreeViewUI::GetInterface(std::wstring_view name) {
    return name == L"TreeView" ? this : CListUI::GetInterface(name);
}

bool CTreeViewUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// `index` is a row of the list, not a position among siblings. A node brings its whole subtree
// along; other controls become ordinary list rows.
bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    auto* node = static_cast<CTreeNodeUI*>(control ? control->GetInterface(L"TreeNode") : nullptr);
    if (!node) return CListUI::AddAt(control, index);
    if (index < 0 || index > GetCount()) return false;
    InsertSubtree(node, index);
    UpdateSubtreeVisibility(node);
    return true;
}

// Inserts the node and then its children depth first, returning the first row after the block. A
// node at row 5 with children A (holding A1) and B puts them at 6, 7 and 8 and returns 9.
int CTreeViewUI::InsertSubtree(CTreeNodeUI* node, int index) {
    CListUI::AddAt(node, index);
    // Has to come before UpdateIndent, which reads the tree's indent. Descendants still without a
    // tree get the default step there and are corrected when their own turn comes.
    node->SetTreeView(this);
    // The tree's settings override the node's only where they were set; a tree that shows the
    // buttons leaves a node's own hidden one alone.
    if (!m_bVisibleFolderBtn) node->SetVisibleFolderBtn(false);
    if (!m_bVisibleCheckBtn) node->SetVisibleCheckBtn(false);
    if (m_iItemMinWidth > 0) node->SetMinWidth(m_iItemMinWidth);
    if (m_dwItemTextColor) node->SetItemTextColor(m_dwItemTextColor);
    if (m_dwItemHotTextColor) node->SetItemHotTextColor(m_dwItemHotTextColor);
    if (m_dwSelItemTextColor) node->SetSelItemTextColor(m_dwSelItemTextColor);
    node->UpdateIndent();
    int next = index + 1;
    for (auto* child : node->m_children) next = InsertSubtree(child, next);
    return next;
}

void CTreeViewUI::RemoveSubtree(CTreeNodeUI* node, bool doNotDestroy) {
    // Children go first and from the back, while this node's list of them is still intact.
    for (int i = node->GetCountChild() - 1; i >= 0; --i) RemoveSubtree(node->m_children[i], doNotDestroy);
    // The children were destroyed by the calls above. A node without a tree deletes whatever is
    // left in m_children, so the list must be empty before SetTreeView(nullptr).
    if (!doNotDestroy) node->m_children.clear();
    node->SetTreeView(nullptr);
    // The row is looked up only now, and the base version is called because this class's RemoveAt
    // would lead back to Remove.
    CListUI::RemoveAt(GetItemIndex(node), doNotDestroy);
}

bool CTreeViewUI::Remove(CControlUI* control, bool doNotDestroy) {
    auto* node = static_cast<CTreeNodeUI*>(control ? control->GetInterface(L"TreeNode") : nullptr);
    if (!node) return CListUI::Remove(control, doNotDestroy);
    if (GetItemIndex(node) < 0) return false;
    // Destroying a child node goes through its parent, which drops its link and then calls
    // RemoveSubtree.
    if (CTreeNodeUI* parent = node->GetParentNode(); parent && !doNotDestroy) return parent->RemoveNode(node);
    // The node is to be kept: it is cut from its parent but keeps its own children, so it can be
    // inserted again as a whole.
    if (CTreeNodeUI* parent = node->GetParentNode()) {
        int at = parent->IndexOfChild(node);
        if (at >= 0) parent->m_children.erase(parent->m_children.begin() + at);
        parent->ShowFoldState();
        node->m_pParentNode = nullptr;
    }
    RemoveSubtree(node, doNotDestroy);
    return true;
}

// Goes through Remove so that the descendants' rows leave together with the node's.
bool CTreeViewUI::RemoveAt(int index, bool doNotDestroy) { return Remove(GetItemAt(index), doNotDestroy); }

void CTreeViewUI::RemoveAll() { CListUI::RemoveAll(); }

void CTreeViewUI::UpdateSubtreeVisibility(CTreeNodeUI* node) {
    bool visible = AncestorsExpanded(node);
    node->SetVisible(visible);
    std::vector<CTreeNodeUI*> stack(node->m_children.begin(), node->m_children.end());
    while (!stack.empty()) {
        CTreeNodeUI* n = stack.back();
        stack.pop_back();
        // Each descendant is checked against its own ancestors, so unfolding an outer node does
        // not reveal what a folded inner node hides.
        n->SetVisible(visible && AncestorsExpanded(n));
        stack.insert(stack.end(), n->m_children.begin(), n->m_children.end());
    }
}

bool CTreeViewUI::SelectItem(int index, bool takeFocus) {
    int old = GetCurSel();
    // Tested before m_pManager is read, in case the control is destroyed during the base call.
    CControlRef self(this);
    if (!CListUI::SelectItem(index, takeFocus)) return false;
    // Notifies only when the selection really moved, passing the new and the old index; choosing
    // the current row again still returns true.
    if (self && m_pManager && GetCurSel() != old)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, GetCurSel(), old);
    return true;
}

void CTreeViewUI::SetItemExpand(bool expand, CTreeNodeUI* node) {
    if (node) {
        node->Expand(expand);
        return;
    }
    // Without a node the change applies to the whole tree, and rows that are not tree nodes are
    // passed over.
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = static_cast<CTreeNodeUI*>(GetItemAt(i)->GetInterface(L"TreeNode"))) n->Expand(expand);
}

void CTreeViewUI::SetItemCheckBox(bool selected, CTreeNodeUI* node) {
    if (node) {
        node->CheckBoxSelected(selected);
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (auto* n = static_cast<CTreeNodeUI*>(GetItemAt(i)->GetInterface(L"TreeNode"))) n->CheckBoxSelected(selected);
}

// The values are only stored here and reach a node in InsertSubtree, so they should be set before
// the nodes are added; the indent is also read by later UpdateIndent calls.
void CTreeViewUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"visiblefolderbtn")
        m_bVisibleFolderBtn = ParseBool(value);
    else if (n == L"visiblecheckbtn")
        m_bVisibleCheckBtn = ParseBool(value);
    else if (n == L"itemminwidth")
        m_iItemMinWidth = ParseInt(value);
    else if (n == L"indent")
        m_iIndent = ParseInt(value);
    else if (n == L"itemtextcolor")
        m_dwItemTextColor = ParseColor(value);
    else if (n == L"itemhottextcolor")
        m_dwItemHotTextColor = ParseColor(value);
    else if (n == L"selitemtextcolor")
        m_dwSelItemTextColor = ParseColor(value);
    else
        CListUI::SetAttribute(name, value);
}

}  // namespace DuiLib
