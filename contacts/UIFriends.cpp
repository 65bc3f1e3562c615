/*
 * Keeps a tree of nodes in step with the flat row list of the base class: a row's tag holds its
 * node's address and the node holds the row. Rows stand in tree order, a parent directly before
 * its descendants, and insertion and folding rely on that. AddNode builds a row from the template,
 * fills it and links the node last, while removal takes rows and nodes away together. Clicks lead
 * to SetChildVisible, selection to ShowOperation, and wheel events feed a SmoothWheel that a timer
 * plays out.
 */
#include "contacts/UIFriends.h"

#include "contacts/ContactGroups.h"

#include <algorithm>

namespace DuiLib {

namespace {

constexpr wchar_t kRowTemplate[] = L"FriendListItem.xml";
constexpr wchar_t kRowClass[] = L"ListContainerElementUI";
// Names, pictures and second lines were written into buffers of 259 characters.
constexpr std::size_t kMaxRowText = 258;
// The wrapping takes 17 + 4 characters, so 258 - 21 = 237 remain for the description itself.
constexpr std::wstring_view kDescriptionBefore = L"<x 20><c #808080>";
constexpr std::wstring_view kDescriptionAfter = L"</c>";
// The longest second line whose formatted text still fits.
constexpr std::size_t kMaxDescription = kMaxRowText - kDescriptionBefore.size() - kDescriptionAfter.size();

// Depth-first search that tests the control itself before its children, so with a repeated name
// the earliest match wins.
CControlUI* FindNamed(CControlUI* control, std::wstring_view name) {
    if (!control) return nullptr;
    if (control->GetName() == name) return control;
    auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
    if (!container) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i)
        if (CControlUI* found = FindNamed(container->GetItemAt(i), name)) return found;
    return nullptr;
}

void SetVisibleIfFound(CControlUI* row, std::wstring_view name, bool visible) {
    if (CControlUI* control = FindNamed(row, name)) control->SetVisible(visible);
}

bool IsRowClass(CControlUI* control) { return control && EqualsNoCase(control->GetClass(), kRowClass); }

std::wstring Cut(const std::wstring& text, std::size_t limit) { return text.substr(0, limit); }

bool IsContact(const CFriendsUI::Node* node) { return node && !node->is_root() && !node->folder(); }

}  // namespace

// Follows the last child down level by level; in tree order that is the final row of the subtree.
CFriendsUI::Node* CFriendsUI::Node::last_descendant() {
    Node* node = this;
    while (!node->m_children.empty()) node = node->m_children.back().get();
    return node;
}

std::unique_ptr<CFriendsUI::Node> CFriendsUI::NewRoot() {
    auto root = std::make_unique<Node>();
    // An unfolded root lets new groups appear at once, since AddNode hides rows under a folded
    // parent.
    root->m_data.childVisible = true;
    root->m_data.hasChild = true;
    return root;
}

CFriendsUI::CFriendsUI() : m_root(NewRoot()) { m_ListInfo.bShowHtml = true; }

CFriendsUI::~CFriendsUI() = default;

LPCTSTR CFriendsUI::GetClass() const { return L"FriendsUI"; }

LPVOID CFriendsUI::GetInterface(std::wstring_view name) {
    if (name == L"Friends") return this;
    return CListUI::GetInterface(name);
}

CFriendsUI::Node* CFriendsUI::NodeOf(CControlUI* row) const {
    // The index test comes first because the tag of a control outside this list need not be a node
    // address.
    if (!row || GetItemIndex(row) < 0) return nullptr;
    return reinterpret_cast<Node*>(row->GetTag());
}

CListContainerElementUI* CFriendsUI::BuildRow() {
    // The template is read once; later rows are built from what was parsed.
    CControlUI* built = m_rowTemplateParsed ? m_rowBuilder.Create(nullptr, m_pManager)
                                            : m_rowBuilder.Create(kRowTemplate, {}, nullptr, m_pManager);
    // Stays false until a build succeeds, so a failed first read is tried again from the file.
    m_rowTemplateParsed = m_rowTemplateParsed || built;
    // A template whose outermost control has another class is deleted and counts as a failure.
    if (built && IsRowClass(built)) return static_cast<CListContainerElementUI*>(built);
    delete built;
    return nullptr;
}

int CFriendsUI::InsertIndexUnder(Node* parent) const {
    Node* last = parent->last_descendant();
    // Without rows the root is its own last descendant and has no row to look up, so the first row
    // goes to 0. With a group at 0 and its contacts at 1 and 2, a further contact gets 3.
    if (last->is_root()) return 0;
    return GetItemIndex(last->m_data.row) + 1;
}

CDuiString CFriendsUI::TitleOf(const Node* node) const {
    CDuiString title;
    // The mark depends on hasChild, not on actual children, so a group that has no contacts yet
    // shows it too.
    if (node->has_children())
        title = (node->m_data.childVisible ? m_expandMark : m_collapseMark) + L"<x " + std::to_wstring(m_levelIndent) +
                L">";
    return title + DuiLib::EscapeMarkup(node->m_data.text);
}

CFriendsUI::Node* CFriendsUI::AddNode(const FriendListItemInfo& item, Node* parent) {
    if (!parent) parent = m_root.get();
    CListContainerElementUI* row = BuildRow();
    if (!row) return nullptr;

    auto node = std::make_unique<Node>();
    Node::Data& data = node->m_data;
    node->m_parent = parent;
    data.level = parent->m_data.level + 1;
    data.folder = item.folder;
    data.hasChild = item.folder && !item.empty;
    data.normalHeight = item.normalHeight;
    data.selectedHeight = item.selectedHeight;
    data.text = Cut(item.nick_name, kMaxRowText);
    data.value = item.id;
    data.row = row;

    // The root has no row, so it must be ruled out before the row is read. A parent can be
    // unfolded and still be hidden by a folded ancestor.
    const bool parentHidden = !parent->is_root() && !parent->m_data.row->IsVisible();
    if (!parent->m_data.childVisible || parentHidden) row->SetVisible(false);

    RECT inset = m_rcTextPadding;
    // With the defaults a group starts at 10 + 0 * 10 = 10 and a contact at 10 + 1 * 10 = 20.
    inset.left += data.level * m_levelIndent;
    row->SetInset(inset);

    // A picture name over the limit is dropped rather than cut, as a shortened one would name a
    // different file.
    const bool withPicture = !item.folder && !item.logo.empty() && item.logo.size() <= kMaxRowText;
    SetVisibleIfFound(row, L"logo_container", withPicture);
    if (CControlUI* logo = FindNamed(row, L"logo"); logo && withPicture) {
        logo->SetAttribute(L"normalimage", item.logo);
        // A press on the picture is a press on the row.
        logo->SetMouseEnabled(false);
        if (CControlUI* container = logo->GetParent(); container && container != row) container->SetMouseEnabled(false);
    }
    // Long names end in an ellipsis; the tool tip (never markup) holds them whole.
    if (CControlUI* nickname = FindNamed(row, L"nickname")) {
        nickname->SetText(TitleOf(node.get()));
        nickname->SetToolTip(data.text);
    }
    const bool withDescription = !item.folder && !item.description.empty();
    if (CControlUI* description = FindNamed(row, L"description")) {
        if (withDescription)
            description->SetText(std::wstring(kDescriptionBefore) +
                                 DuiLib::EscapeMarkup(Cut(item.description, kMaxDescription)) +
                                 std::wstring(kDescriptionAfter));
        description->SetToolTip(withDescription ? item.description : CDuiString());
        description->SetVisible(withDescription);
    }
    SetVisibleIfFound(row, L"operation", false);
    row->SetFixedHeight(data.normalHeight);
    // The node keeps its address when the unique_ptr moves into m_children, so the tag remains
    // valid.
    row->SetTag(reinterpret_cast<std::uintptr_t>(node.get()));

    // The node is linked only after this succeeds: InsertIndexUnder would otherwise find the new
    // node itself, whose row has no index yet.
    if (!AddAt(row, InsertIndexUnder(parent))) {
        delete row;
        return nullptr;
    }
    parent->m_children.push_back(std::move(node));
    return parent->m_children.back().get();
}

bool CFriendsUI::CanExpand(Node* node) const { return node && !node->is_root() && node->has_children(); }

void CFriendsUI::SetChildVisible(Node* node, bool visible) {
    if (!node || node->is_root() || node->m_data.childVisible == visible) return;
    // The flag and the mark change even while the node's own row is hidden; the flag then decides
    // what appears when an ancestor unfolds.
    node->m_data.childVisible = visible;
    if (node->has_children()) {
        if (CControlUI* nickname = FindNamed(node->m_data.row, L"nickname")) nickname->SetText(TitleOf(node));
    }
    if (!node->m_data.row->IsVisible() || node->m_children.empty()) return;
    const int first = GetItemIndex(node->m_children.front()->m_data.row);
    const int last = GetItemIndex(node->last_descendant()->m_data.row);
    // The descendants form one unbroken run of rows. Folding hides the whole run but leaves the
    // fold state of inner nodes as it was.
    for (int i = first; i >= 0 && i <= last; ++i) {
        CControlUI* row = GetItemAt(i);
        if (!visible) {
            row->SetVisible(false);
            continue;
        }
        const Node* parent = NodeOf(row) ? NodeOf(row)->m_parent : nullptr;
        // Parents precede their children in the run, so the parent's visibility is already settled
        // here, and rows under a node that is itself folded stay hidden.
        if (parent && parent->m_data.childVisible && (parent->is_root() || parent->m_data.row->IsVisible()))
            row->SetVisible(true);
    }
}

void CFriendsUI::OnItemClick(const TNotifyUI& msg) {
    if (!IsRowClass(msg.pSender)) return;
    Node* node = NodeOf(msg.pSender);
    if (CanExpand(node)) SetChildVisible(node, !node->m_data.childVisible);
}

void CFriendsUI::ShowOperation(Node* node, bool selected) {
    if (!IsContact(node)) return;
    node->m_data.row->SetFixedHeight(selected ? node->m_data.selectedHeight : node->m_data.normalHeight);
    SetVisibleIfFound(node->m_data.row, L"operation", selected);
}

bool CFriendsUI::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    if (m_iCurSel >= 0) {
        CControlUI* current = GetItemAt(m_iCurSel);
        // Cleared before the base is called, so that it finds no earlier selection to undo.
        m_iCurSel = -1;
        if (current) {
            ShowOperation(NodeOf(current), false);
            if (auto* item = static_cast<IListItemUI*>(current->GetInterface(L"ListItem"))) item->Select(false);
        }
    }
    // A negative or refused index still deselects: the old row is already closed when false is
    // returned.
    if (index < 0 || !CListUI::SelectItem(index, takeFocus)) return false;
    ShowOperation(NodeOf(GetItemAt(index)), true);
    return true;
}

bool CFriendsUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CFriendsUI::AddAt(CControlUI* control, int index) { return IsRowClass(control) && CListUI::AddAt(control, index); }

bool CFriendsUI::Remove(CControlUI* control, bool doNotDestroy) {
    if (!IsRowClass(control)) return false;
    // A row with a node takes its subtree along; doNotDestroy spares this row alone, and the rows
    // of its descendants are destroyed.
    if (Node* node = NodeOf(control)) {
        RemoveSubtreeRows(node, doNotDestroy);
        return true;
    }
    return CListUI::Remove(control, doNotDestroy);
}

bool CFriendsUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    return control && Remove(control, doNotDestroy);
}

bool CFriendsUI::RemoveNode(Node* node) {
    if (!node || node->is_root()) return false;
    RemoveSubtreeRows(node, false);
    return true;
}

// Works from the last child up. Each call ends by erasing its node from the parent's m_children,
// which is what lets the loop finish.
void CFriendsUI::RemoveSubtreeRows(Node* node, bool keepOwnRow) {
    while (!node->m_children.empty()) RemoveSubtreeRows(node->m_children.back().get(), false);
    // The qualified call bypasses the override above, which would lead back here.
    CListUI::Remove(node->m_data.row, keepOwnRow);
    // A kept row outlives its node, so its tag must stop pointing there.
    if (keepOwnRow) node->m_data.row->SetTag(0);
    auto& siblings = node->m_parent->m_children;
    // The erase destroys the node, so nothing may use it afterwards.
    siblings.erase(std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; }));
}

void CFriendsUI::RemoveAll() {
    // Rows go before the nodes their tags point to. Node pointers a caller still holds, the old
    // root included, are invalid after this.
    CListUI::RemoveAll();
    m_root = NewRoot();
}

void CFriendsUI::OnUserSignedOut() {
    m_rowsShown.clear();
    RemoveAll();
    ContactGroups().Clear();
}

void CFriendsUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        OnWheelNotch(event.wParam == SB_LINEUP);
        return;
    }
    if (event.Type == UIEVENT_TIMER && event.wParam == kWheelTimerId) {
        OnWheelTimer();
        return;
    }
    CListUI::DoEvent(event);
}

void CFriendsUI::OnWheelNotch(bool up) {
    m_wheel.Notch(up);
    if (m_pManager) m_pManager->SetTimer(this, kWheelTimerId, kWheelTimerMs);
}

void CFriendsUI::OnWheelTimer() {
    const std::optional<int> offset = m_wheel.Step();
    const SIZE pos = GetScrollPos();
    // A positive offset needs room above, a negative one room below. Zero fits neither, so it ends
    // the impulse just as reaching an end of the list does.
    const bool canMove = offset && ((*offset > 0 && pos.cy > 0) || (*offset < 0 && pos.cy < GetScrollRange().cy));
    if (canMove) {
        // Positions grow downwards: at 100 an offset of 6 gives 94.
        SetScrollPos({pos.cx, pos.cy - *offset});
        return;
    }
    m_wheel.Stop();
    if (m_pManager) m_pManager->KillTimer(this, kWheelTimerId);
}

CControlUI* CreateFriendsControl(LPCTSTR tag) {
    return tag && EqualsNoCase(tag, L"FriendList") ? new CFriendsUI : nullptr;
}

}  // namespace DuiLib
