#include "controls/UIMultiList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

#include <algorithm>

namespace DuiLib {

void CMultiListBodyUI::SetScrollPos(SIZE pos) {
    const SIZE old = GetScrollPos();
    CVerticalLayoutUI::SetScrollPos(pos);
    const SIZE now = GetScrollPos();
    // The header follows horizontal scrolling.
    if (old.cx == now.cx || !m_pOwner) return;
    CListHeaderUI* header = m_pOwner->GetHeader();
    for (int i = 0; i < header->GetCount(); ++i) header->GetItemAt(i)->Move({old.cx - now.cx, 0}, false);
    m_pOwner->UpdateColumns();
    header->Invalidate();
}

void CMultiListBodyUI::DoEvent(TEventUI& event) {
    if (m_pOwner && event.Type != UIEVENT_TIMER)
        m_pOwner->DoEvent(event);
    else
        CVerticalLayoutUI::DoEvent(event);
}

CMultiListUI::CMultiListUI()
    : m_pList(new CMultiListBodyUI(this)), m_pHeader(new CListHeaderUI), m_selection(this, m_pList, L"ListItem", true) {
    CContainerUI::AddAt(m_pHeader, 0);
    CContainerUI::AddAt(m_pList, 1);
    m_pList->EnableScrollBar(true, false);
}

LPCTSTR CMultiListUI::GetClass() const { return L"MultiListUI"; }

LPVOID CMultiListUI::GetInterface(std::wstring_view name) {
    if (name == L"MultiList") return this;
    if (name == L"IMultiList" || name == L"IMultiListOwner") return static_cast<IMultiListUI*>(this);
    if (name == L"ListSelection") return &m_selection;
    return CVerticalLayoutUI::GetInterface(name);
}

UINT CMultiListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

CControlUI* CMultiListUI::GetItemAt(int index) const { return m_pList->GetItemAt(index); }
int CMultiListUI::GetItemIndex(CControlUI* control) const { return m_pList->GetItemIndex(control); }
int CMultiListUI::GetCount() const { return m_pList->GetCount(); }
bool CMultiListUI::SetItemIndex(CControlUI* control, int index) { return m_selection.SetItemIndex(control, index); }
bool CMultiListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CMultiListUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    if (control->GetInterface(L"ListHeader")) {
        if (m_pHeader->GetCount() > 0) return false;
        // A header from the skin takes the place of the empty built-in one.
        CContainerUI::RemoveAt(CContainerUI::GetItemIndex(m_pHeader));
        m_pHeader = static_cast<CListHeaderUI*>(control);
        CContainerUI::AddAt(control, 0);
        m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
        return true;
    }
    if (std::wstring_view(control->GetClass()).find(L"ListHeaderItemUI") != std::wstring_view::npos) {
        const bool added = m_pHeader->Add(control);
        m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
        return added;
    }
    if (!m_selection.AddAt(control, index)) return false;
    if (m_iExpandedItem >= index) ++m_iExpandedItem;
    return true;
}

bool CMultiListUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = m_pList->GetItemIndex(control);
    if (index < 0) return m_pHeader->Remove(control, doNotDestroy);
    return RemoveAt(index, doNotDestroy);
}

bool CMultiListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_selection.RemoveAt(index, doNotDestroy)) return false;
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
    if (m_iExpandedItem >= 0 && !m_ListInfo.bMultiExpandable) {
        if (CControlUI* c = GetItemAt(m_iExpandedItem))
            if (auto* item = static_cast<IListItemUI*>(c->GetInterface(L"ListItem"))) item->Expand(false);
        m_iExpandedItem = -1;
    }
    if (expand) {
        CControlUI* c = GetItemAt(index);
        auto* item = c && c->IsVisible() ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
        if (!item || !item->Expand(true)) return false;
        m_iExpandedItem = index;
    }
    NeedUpdate();
    return true;
}

SIZE CMultiListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }
SIZE CMultiListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }
void CMultiListUI::SetScrollPos(SIZE pos) { m_pList->SetScrollPos(pos); }
void CMultiListUI::LineUp() { m_pList->LineUp(); }
void CMultiListUI::PageUp() { m_pList->PageUp(); }
void CMultiListUI::PageDown() { m_pList->PageDown(); }
void CMultiListUI::HomeUp() { m_pList->HomeUp(); }
void CMultiListUI::EndDown() { m_pList->EndDown(); }
void CMultiListUI::LineLeft() { m_pList->LineLeft(); }
void CMultiListUI::LineRight() { m_pList->LineRight(); }
void CMultiListUI::PageLeft() { m_pList->PageLeft(); }
void CMultiListUI::PageRight() { m_pList->PageRight(); }
void CMultiListUI::HomeLeft() { m_pList->HomeLeft(); }
void CMultiListUI::EndRight() { m_pList->EndRight(); }
void CMultiListUI::EnableScrollBar(bool v, bool h) { m_pList->EnableScrollBar(v, h); }
CScrollBarUI* CMultiListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }
CScrollBarUI* CMultiListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }
int CMultiListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }
void CMultiListUI::SetChildPadding(int padding) { m_pList->SetChildPadding(padding); }

void CMultiListUI::LineDown() {
    m_pList->LineDown();
    if (m_pTreeNode && GetScrollPos().cy == GetScrollRange().cy) LazyLoad(m_pTreeNode);
}

void CMultiListUI::SetPos(RECT rc, bool needInvalidate) {
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    if (!m_pHeader->IsVisible()) {
        // Columns keep their widths while the header is hidden: lay the items out off-screen.
        RECT hidden{rc.left, rc.top, rc.right, rc.top + std::max(1, m_pHeader->GetFixedHeight())};
        m_pHeader->SetInternVisible(true);
        m_pHeader->SetPos(hidden, false);
        m_pHeader->SetInternVisible(false);
    }
    UpdateColumns();
}

void CMultiListUI::UpdateColumns() {
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    for (int i = 0; i < m_ListInfo.nColumns; ++i) {
        CControlUI* item = m_pHeader->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat()) continue;
        m_ListInfo.rcColumn[i] = item->GetPos();
    }
}

void CMultiListUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        Invalidate();
        return;
    }
    if (m_selection.HandleListEvent(event)) return;
    CVerticalLayoutUI::DoEvent(event);
}

void CMultiListUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    CVerticalLayoutUI::DoPaint(hDC, rcPaint);
    m_selection.PaintBand(hDC);
}

void CMultiListUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"header")
        m_pHeader->SetVisible(value != L"hidden");
    else if (n == L"headerbkimage")
        m_pHeader->SetBkImage(value);
    else if (n == L"scrollselect")
        m_selection.SetScrollSelect(ParseBool(value));
    else if (n == L"multiselect")
        m_selection.SetMultiSelect(ParseBool(value));
    else if (n == L"selectrectbkcolor")
        m_selection.SetSelectRectColor(ParseColor(value));
    else if (n == L"vscrollbar")
        m_pList->EnableScrollBar(ParseBool(value), m_pList->GetHorizontalScrollBar() != nullptr);
    else if (n == L"hscrollbar")
        m_pList->EnableScrollBar(m_pList->GetVerticalScrollBar() != nullptr, ParseBool(value));
    else if (n == L"childpadding")
        m_pList->SetChildPadding(ParseInt(value));
    else if (SetListInfoAttribute(m_ListInfo, name, value))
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
