/*
 * Joins a column header and a scrolling body into one list. Rows live in the body and pass through
 * m_selection when added or removed, while header items are sorted out first. The body hands its
 * events, apart from timers, to the list and reports horizontal scrolling back to it. After layout
 * and after such scrolling the header's columns are copied into m_ListInfo. The index of the
 * expanded row is kept in step with insertions and removals.
 */
#include "controls/UIMultiList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

#include <algorithm>

namespace DuiLib {

void CMultiListBodyUI::SetScrollPos(SIZE pos) {
    const SIZE old = GetScrollPos();
    CVerticalLayoutUI::SetScrollPos(pos);
    // The position is read back because the base class may have limited the request. A move from 0
    // to 30 shifts the header by -30, and the columns are copied only after that shift.
    const SIZE now = GetScrollPos();
    // The header follows horizontal scrolling.
    if (old.cx == now.cx || !m_pOwner) return;
    ShiftListHeader(m_pOwner->GetHeader(), old.cx - now.cx);
    m_pOwner->UpdateColumns();
}

void CMultiListBodyUI::DoEvent(TEventUI& event) {
    if (m_pOwner && event.Type != UIEVENT_TIMER)
        m_pOwner->DoEvent(event);
    else
        CVerticalLayoutUI::DoEvent(event);
}

CMultiListUI::CMultiListUI()
    : CFileListUI(new CMultiListBodyUI(this), L"ListItem", true), m_pHeader(new CListHeaderUI) {
    // The container's AddAt is named explicitly: this class's own version would sort the two parts
    // as header items or rows.
    CContainerUI::AddAt(m_pHeader, 0);
    CContainerUI::AddAt(m_pList, 1);
    m_pList->EnableScrollBar(true, false);
}

LPCTSTR CMultiListUI::GetClass() const { return L"MultiListUI"; }

LPVOID CMultiListUI::GetInterface(std::wstring_view name) {
    if (name == L"MultiList") return this;
    // The cast comes before the conversion to LPVOID because the interface part may lie at another
    // address than the control. Rows ask for these names to find their owner.
    if (name == L"IMultiList" || name == L"IMultiListOwner") return static_cast<IMultiListUI*>(this);
    if (name == L"ListSelection") return &m_selection;
    return CVerticalLayoutUI::GetInterface(name);
}

UINT CMultiListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

bool CMultiListUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    // A value means that the header code has dealt with the control, with success or failure; only
    // without one is it a row.
    if (const auto taken = AddToListHeader(this, m_pHeader, m_ListInfo, control)) return *taken;
    if (!m_selection.AddAt(control, index)) return false;
    // With row 3 expanded, inserting at 1 or at 3 makes it row 4. Without an expanded row the -1
    // stays below any valid index.
    if (m_iExpandedItem >= index) ++m_iExpandedItem;
    return true;
}

bool CMultiListUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = m_pList->GetItemIndex(control);
    // A control that is no row can only belong to the header.
    if (index < 0) return m_pHeader->Remove(control, doNotDestroy);
    return RemoveAt(index, doNotDestroy);
}

bool CMultiListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_selection.RemoveAt(index, doNotDestroy)) return false;
    // Adjusted only after a successful removal: with row 3 expanded, removing 1 makes it 2, and
    // removing 3 leaves none.
    if (m_iExpandedItem == index)
        m_iExpandedItem = -1;
    else if (index < m_iExpandedItem)
        --m_iExpandedItem;
    return true;
}

void CMultiListUI::RemoveAll() {
    m_iExpandedItem = -1;
    m_selection.RemoveAll();
}

bool CMultiListUI::ExpandItem(int index, bool expand) {
    return ExpandListRow(this, m_ListInfo, m_iExpandedItem, index, expand);
}

void CMultiListUI::LineLeft() { m_pList->LineLeft(); }
void CMultiListUI::LineRight() { m_pList->LineRight(); }
void CMultiListUI::PageLeft() { m_pList->PageLeft(); }
void CMultiListUI::PageRight() { m_pList->PageRight(); }
void CMultiListUI::HomeLeft() { m_pList->HomeLeft(); }
void CMultiListUI::EndRight() { m_pList->EndRight(); }
void CMultiListUI::EnableScrollBar(bool v, bool h) { m_pList->EnableScrollBar(v, h); }
CScrollBarUI* CMultiListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }
int CMultiListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }
void CMultiListUI::SetChildPadding(int padding) { m_pList->SetChildPadding(padding); }

void CMultiListUI::LineDown() {
    m_pList->LineDown();
    // Tested after scrolling, so the step that reaches the end already asks for more.
    if (m_pTreeNode && GetScrollPos().cy == GetScrollRange().cy) LazyLoad(m_pTreeNode);
}

void CMultiListUI::SetPos(RECT rc, bool needInvalidate) {
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    // The header is placed after the base layout, and the columns are read only once it has its
    // final place.
    PlaceListHeader(m_pHeader, rc);
    UpdateColumns();
}

void CMultiListUI::UpdateColumns() { UpdateListColumns(m_ListInfo, m_pHeader); }

void CMultiListUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (SetListLayoutAttribute(m_pHeader, m_pList, name, value) || SetSelectionAttribute(name, value)) return;
    if (SetListInfoAttribute(m_ListInfo, name, value))
        Invalidate();
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

LPCTSTR CMultiListContainerElementUI::GetClass() const { return L"MultiListContainerElementUI"; }

LPVOID CMultiListContainerElementUI::GetInterface(std::wstring_view name) {
    if (name == L"ListItem") return static_cast<IListItemUI*>(this);
    if (name == L"MultiListContainerElement") return this;
    return CSelectableRowUI::GetInterface(name);
}

}  // namespace DuiLib
