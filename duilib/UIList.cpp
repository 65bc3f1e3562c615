/*
 * Implements a list made of two children: a header with the columns and a scrolling body that
 * holds the rows. CListUI's item and scrolling methods are redirected to the body, so row indexes
 * start at 0 and leave out the header. The body sends its events back to the list, which handles
 * keys, wheel and focus in one place. Column rectangles flow from the header's items into
 * m_ListInfo after a layout or a horizontal scroll. Selection and expansion are kept as row
 * indexes, which must be adjusted when rows move, while each row also stores its own index.
 */
#include "duilib/UIList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

namespace DuiLib {

// Returns false for an unknown name and changes nothing, so the caller can offer the attribute to
// another handler.
bool SetListInfoAttribute(TListInfoUI& info, const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"itemfont")
        info.nFont = ParseInt(value);
    else if (n == L"itemalign") {
        // DT_LEFT is zero, so clearing the group already means left. Flags outside the group, such
        // as the ellipsis, are kept.
        info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (value.find(L"center") != std::wstring::npos)
            info.uTextStyle |= DT_CENTER;
        else if (value.find(L"right") != std::wstring::npos)
            info.uTextStyle |= DT_RIGHT;
    } else if (n == L"itemendellipsis") {
        if (ParseBool(value))
            info.uTextStyle |= DT_END_ELLIPSIS;
        else
            info.uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (n == L"itemtextpadding")
        info.rcTextPadding = ParseRect(value);
    else if (n == L"itemtextcolor")
        info.dwTextColor = ParseColor(value);
    else if (n == L"itembkcolor")
        info.dwBkColor = ParseColor(value);
    else if (n == L"itembkimage")
        info.sBkImage = value;
    else if (n == L"itemaltbk")
        info.bAlternateBk = ParseBool(value);
    else if (n == L"itemselectedtextcolor")
        info.dwSelectedTextColor = ParseColor(value);
    else if (n == L"itemselectedbkcolor")
        info.dwSelectedBkColor = ParseColor(value);
    else if (n == L"itemselectedimage")
        info.sSelectedImage = value;
    else if (n == L"itemhottextcolor")
        info.dwHotTextColor = ParseColor(value);
    else if (n == L"itemhotbkcolor")
        info.dwHotBkColor = ParseColor(value);
    else if (n == L"itemhotimage")
        info.sHotImage = value;
    else if (n == L"itemdisabledtextcolor")
        info.dwDisabledTextColor = ParseColor(value);
    else if (n == L"itemdisabledbkcolor")
        info.dwDisabledBkColor = ParseColor(value);
    else if (n == L"itemdisabledimage")
        info.sDisabledImage = value;
    else if (n == L"itemlinecolor")
        info.dwLineColor = ParseColor(value);
    else if (n == L"itemshowhtml")
        info.bShowHtml = ParseBool(value);
    else if (n == L"multiexpanding")
        info.bMultiExpandable = ParseBool(value);
    else
        return false;
    return true;
}

// The result has three states: true when the header took the control, false when it belongs to the
// header but was refused, and nullopt when it is something else and should be added as a row. The
// header pointer is a reference because a replacement must reach the list's own member.
std::optional<bool> AddToListHeader(CContainerUI* list, CListHeaderUI*& header, TListInfoUI& info,
                                    CControlUI* control) {
    if (control->GetInterface(L"ListHeader")) {
        // Only a header without columns may be replaced; once it has some, a second header is
        // refused.
        if (header->GetCount() > 0) return false;
        // A header from the skin takes the place of the empty built-in one.
        list->CContainerUI::RemoveAt(list->CContainerUI::GetItemIndex(header));
        header = static_cast<CListHeaderUI*>(control);
        list->CContainerUI::AddAt(control, 0);
        // The count is capped because it later serves as the bound for indexing rcColumn.
        info.nColumns = std::min(header->GetCount(), UILIST_MAX_COLUMNS);
        return true;
    }
    if (std::wstring_view(control->GetClass()).find(L"ListHeaderItemUI") != std::wstring_view::npos) {
        const bool added = header->Add(control);
        info.nColumns = std::min(header->GetCount(), UILIST_MAX_COLUMNS);
        return added;
    }
    return std::nullopt;
}

// expanded is the index of the open row, or -1 for none. Unless several rows may be open at once,
// the row open so far is collapsed before another one is tried. With several allowed, earlier rows
// stay open and expanded remembers just the latest.
bool ExpandListRow(CContainerUI* list, const TListInfoUI& info, int& expanded, int index, bool expand) {
    if (expanded >= 0 && !info.bMultiExpandable) {
        if (CControlUI* c = list->GetItemAt(expanded))
            if (auto* item = static_cast<IListItemUI*>(c->GetInterface(L"ListItem"))) item->Expand(false);
        expanded = -1;
    }
    if (expand) {
        CControlUI* c = list->GetItemAt(index);
        auto* item = c && c->IsVisible() ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
        // The index is stored only after the row exists, is visible, offers the ListItem interface
        // and has accepted the expansion.
        if (!item || !item->Expand(true)) return false;
        expanded = index;
    }
    // An opened or closed row changes its space, so the list needs a new layout.
    list->NeedUpdate();
    return true;
}

// Splits the attributes between the two parts: header settings go to the header, scroll bars and
// child padding to the body. False means that neither is concerned.
bool SetListLayoutAttribute(CListHeaderUI* header, CContainerUI* body, const CDuiString& name,
                            const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"header")
        header->SetVisible(value != L"hidden");
    else if (n == L"headerbkimage")
        header->SetBkImage(value);
    else if (n == L"vscrollbar")
        body->EnableScrollBar(ParseBool(value), body->GetHorizontalScrollBar() != nullptr);
    else if (n == L"hscrollbar")
        body->EnableScrollBar(body->GetVerticalScrollBar() != nullptr, ParseBool(value));
    else if (n == L"childpadding")
        body->SetChildPadding(ParseInt(value));
    else
        return false;
    return true;
}

void PlaceListHeader(CListHeaderUI* header, RECT rc) {
    // A visible header has already been placed by the ordinary layout, which skips hidden
    // children.
    if (header->IsVisible()) return;
    // Columns keep their widths while the header is hidden: lay the items out off-screen.
    RECT hidden{rc.left, rc.top, rc.right, rc.top + std::max(1, header->GetFixedHeight())};
    // The header is made visible just for the SetPos call and hidden again straight after it.
    header->SetInternVisible(true);
    header->SetPos(hidden, false);
    header->SetInternVisible(false);
}

void ShiftListHeader(CListHeaderUI* header, int dx) {
    // Moves the column items, not the header itself, which keeps its place above the body.
    for (int i = 0; i < header->GetCount(); ++i) header->GetItemAt(i)->Move({dx, 0}, false);
    header->Invalidate();
}

void UpdateListColumns(TListInfoUI& info, CListHeaderUI* header) {
    // A hidden or floating column is skipped but still uses its index, so column i in the rows
    // matches item i in the header. Its entry keeps the previous rectangle.
    info.nColumns = std::min(header->GetCount(), UILIST_MAX_COLUMNS);
    for (int i = 0; i < info.nColumns; ++i) {
        CControlUI* item = header->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        info.rcColumn[i] = item->GetPos();
    }
}

void CListBodyUI::SetScrollPos(SIZE pos) {
    // The position is read before and after the base call, so the header moves by the distance
    // really scrolled, not by the one requested.
    SIZE old = GetScrollPos();
    CVerticalLayoutUI::SetScrollPos(pos);
    SIZE now = GetScrollPos();
    // The header follows horizontal scrolling.
    if (old.cx == now.cx || !m_pOwner || !m_pOwner->GetHeader()) return;
    // Scrolling from 0 to 30 gives a shift of -30, moving the header left along with the rows. The
    // columns are copied afterwards because they are read from the shifted items.
    ShiftListHeader(m_pOwner->GetHeader(), old.cx - now.cx);
    m_pOwner->UpdateColumns();
}

void CListBodyUI::DoEvent(TEventUI& event) {
    // Timer events stay with the body; the rest go to the list with their original sender, which
    // CListUI::DoEvent relies on to recognise the body's empty area.
    if (m_pOwner && event.Type != UIEVENT_TIMER)
        m_pOwner->DoEvent(event);
    else
        CVerticalLayoutUI::DoEvent(event);
}

// Header and body are added through CContainerUI because the list's own AddAt would treat them as
// content. The header comes first so that the vertical layout puts it above the body.
CListUI::CListUI() : m_pList(new CListBodyUI(this)), m_pHeader(new CListHeaderUI) {
    CContainerUI::AddAt(m_pHeader, 0);
    CContainerUI::AddAt(m_pList, 1);
    m_pList->EnableScrollBar(true, false);
}

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(std::wstring_view name) {
    if (name == L"List") return this;
    // The casts matter: with several base classes a base part can have a different address from
    // the object itself. The caller gets an untyped pointer and has to cast it to the interface it
    // asked for.
    if (name == L"IList") return static_cast<IListUI*>(this);
    if (name == L"IListOwner") return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

UINT CListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

// These methods see the rows alone; the header and the body can't be reached through them.
CControlUI* CListUI::GetItemAt(int index) const { return m_pList->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const { return m_pList->GetItemIndex(control); }
int CListUI::GetCount() const { return m_pList->GetCount(); }

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    int old = m_pList->GetItemIndex(control);
    if (old < 0 || !m_pList->SetItemIndex(control, index)) return false;
    // Moving a row changes the indexes between its old and new places, so numbering restarts at
    // the lower one. A move from 5 to 2 renumbers from 2.
    RenumberFrom(std::min(old, index));
    return true;
}

bool CListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CListUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    // Headers and header items are handled here and never become rows; the result says whether
    // they were accepted.
    if (const auto taken = AddToListHeader(this, m_pHeader, m_ListInfo, control)) return *taken;
    if (!m_pList->AddAt(control, index)) return false;
    if (auto* item = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"))) {
        // The row needs its owner and index before the steps below, which look at its index and
        // may select it.
        item->SetOwner(this);
        item->SetIndex(index);
    }
    // A row added at the end shifts no other row, so renumbering is needed only for an insertion
    // further up.
    if (index < GetCount() - 1) RenumberFrom(index);
    // A row the skin marked selected becomes the list's selection once it has its place.
    auto* added = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"));
    if (added && added->IsSelected() && m_iCurSel != index) SelectItem(index);
    return true;
}

// Gives the rows their new indexes and moves m_iCurSel along with the selected row. Example: with
// row 2 selected, an insertion at 1 puts that row at position 3; its stored index is still 2, so
// it is recognised and m_iCurSel becomes 3.
void CListUI::RenumberFrom(int from) {
    int selected = -1;
    for (int i = std::max(0, from); i < GetCount(); ++i) {
        auto* item = static_cast<IListItemUI*>(m_pList->GetItemAt(i)->GetInterface(L"ListItem"));
        if (!item) continue;
        // This test must come before SetIndex overwrites the old index. IsSelected is needed as
        // well, because an unselected row inserted at the selected position carries the same
        // index.
        if (item->GetIndex() == m_iCurSel && selected < 0 && item->IsSelected()) selected = i;
        item->SetIndex(i);
    }
    if (selected >= 0) m_iCurSel = selected;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    int index = m_pList->GetItemIndex(control);
    // A control that isn't a row may be a column, so the header gets the request.
    if (index < 0) return m_pHeader->Remove(control, doNotDestroy);
    return CListUI::RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_pList->RemoveAt(index, doNotDestroy)) return false;
    for (int i = index; i < GetCount(); ++i) {
        if (auto* item = static_cast<IListItemUI*>(m_pList->GetItemAt(i)->GetInterface(L"ListItem"))) item->SetIndex(i);
    }
    if (index == m_iCurSel) {
        // The selected row is gone, so the index is cleared before SelectItem runs. Otherwise
        // SelectItem would deselect the row that moved into its place. The notification for the
        // replacement therefore reports -1 as the old index.
        m_iCurSel = -1;
        SelectItem(m_pList->FindSelectable(index, false));
    } else if (index < m_iCurSel) {
        // Rows after the removed one move up by one: with row 3 selected, removing row 1 leaves
        // the selection at 2. The expanded index below follows the same rule.
        --m_iCurSel;
    }
    if (m_iExpandedItem == index)
        m_iExpandedItem = -1;
    else if (index < m_iExpandedItem)
        --m_iExpandedItem;
    return true;
}

void CListUI::RemoveAll() {
    // Both indexes are cleared before the rows go, so neither refers to a missing row. The header
    // and its columns stay.
    m_iCurSel = -1;
    m_iExpandedItem = -1;
    m_pList->RemoveAll();
}

// Deselects the current row first, then tries the new one. A negative index therefore serves to
// clear the selection, although the result is false. Selecting the current row again returns true
// without moving the focus or sending a notification.
bool CListUI::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    if (m_iCurSel >= 0) {
        CControlUI* control = GetItemAt(m_iCurSel);
        auto* item = control ? static_cast<IListItemUI*>(control->GetInterface(L"ListItem")) : nullptr;
        // Cleared before the row is told, so code run by Select(false) finds no selection in the
        // list.
        m_iCurSel = -1;
        if (item) item->Select(false);
    }
    if (index < 0) return false;
    CControlUI* control = GetItemAt(index);
    // A missing, hidden or disabled row can't be selected. The old row is already deselected here,
    // so the list is left without a selection.
    if (!control || !control->IsVisible() || !control->IsEnabled()) return false;
    auto* item = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"));
    if (!item) return false;
    // Set before the row is asked, so the row finds itself current while it handles the call; a
    // refusal resets it to -1.
    m_iCurSel = index;
    if (!item->Select(true)) {
        m_iCurSel = -1;
        return false;
    }
    // Must follow the assignment of m_iCurSel, since EnsureVisible does nothing while there is no
    // selection.
    EnsureVisible(m_iCurSel);
    CControlRef self(this);
    if (takeFocus) control->SetFocus();  // a killfocus handler may change the list, or remove it
    if (!self) return false;
    // Sends m_iCurSel rather than the index argument, because a focus handler may have changed the
    // selection meanwhile.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, old);
    return true;
}

bool CListUI::ExpandItem(int index, bool expand) {
    return ExpandListRow(this, m_ListInfo, m_iExpandedItem, index, expand);
}

void CListUI::EnsureVisible(int index) {
    if (m_iCurSel < 0) return;
    m_pList->EnsureVisible(GetItemAt(index));
}

// Scrolling belongs to the body, which holds the rows and the scroll bars; the header stays out of
// vertical scrolling.
SIZE CListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }
SIZE CListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }
void CListUI::SetScrollPos(SIZE pos) { m_pList->SetScrollPos(pos); }
void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::HomeUp() { m_pList->HomeUp(); }
void CListUI::EndDown() { m_pList->EndDown(); }
void CListUI::EnableScrollBar(bool v, bool h) { m_pList->EnableScrollBar(v, h); }
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }
CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }

void CListUI::SetPos(RECT rc, bool needInvalidate) {
    // Lays out header and body as the list's two stacked children. A hidden header is skipped
    // there and gets its layout from PlaceListHeader. The columns are copied last because they are
    // read from the placed header items.
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    if (!m_pHeader) return;
    PlaceListHeader(m_pHeader, rc);
    UpdateColumns();
}

void CListUI::UpdateColumns() { UpdateListColumns(m_ListInfo, m_pHeader); }

// Keys, wheel and focus are handled here, including events sent on by the body. Navigation passes
// true to SelectItem so that the focus moves to the newly selected row.
void CListUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            switch (event.chKey) {
                case VK_UP:
                    SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), true);
                    return;
                case VK_DOWN:
                    SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), true);
                    return;
                case VK_HOME:
                    SelectItem(m_pList->FindSelectable(0, false), true);
                    return;
                case VK_END:
                    SelectItem(m_pList->FindSelectable(GetCount() - 1, true), true);
                    return;
                case VK_PRIOR:
                    PageUp();
                    return;
                case VK_NEXT:
                    PageDown();
                    return;
                case VK_RETURN:
                    // Nothing happens when there is no row at the current index.
                    if (CControlUI* row = GetItemAt(m_iCurSel)) row->Activate();
                    return;
                default:
                    break;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            // With scroll selection on, the wheel moves the selection to a neighbouring row;
            // otherwise it scrolls the body by a line. Any value other than SB_LINEUP counts as
            // down.
            if (m_bScrollSelect) {
                if (event.wParam == SB_LINEUP)
                    SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), true);
                else
                    SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), true);
            } else if (event.wParam == SB_LINEUP) {
                LineUp();
            } else {
                LineDown();
            }
            return;
        default:
            break;
    }
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_BUTTONUP || event.Type == UIEVENT_MOUSEMOVE) {
        // Presses on the list's own empty area: nothing to do.
        if (event.pSender == m_pList || event.pSender == this) return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    // The order decides who gets a name: "childpadding" and the scroll bar settings must reach the
    // body before the base class could apply them to the list itself. Row settings are tried next,
    // and what remains goes to the base class.
    if (SetListLayoutAttribute(m_pHeader, m_pList, name, value)) return;
    if (name == L"scrollselect")
        m_bScrollSelect = ParseBool(value);
    else if (SetListInfoAttribute(m_ListInfo, name, value))
        Invalidate();
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace DuiLib
