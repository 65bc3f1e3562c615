/*
 * Tracks which rows of a list are selected and which one is current, for single and multiple
 * selection. The rows hold their own selected state; m_iCurSel is the current index, or -1, and
 * has to be corrected whenever rows are added, moved or removed, which is why those calls pass
 * through here. Presses on rows arrive in HandleRowPress, while keys, wheel and the rubber band
 * arrive in HandleListEvent, and many of these paths end in SelectItem. Changes to several rows
 * run inside a Batch, which merges their change notifications into one.
 */
#include "controls/ListSelection.h"

#include "controls/SelectableRow.h"
#include "duilib/UIManager.h"
#include "duilib/UIRender.h"
#include "duilib/UIScrollBar.h"

#include <algorithm>

namespace DuiLib {

// Holds back the change notification for its lifetime. Batches may nest: an inner one sees
// m_bBatch already set and leaves both the reset and the sending to the outermost, so DeselectAll
// inside a larger change adds no notification of its own.
class CListSelection::Batch {
public:
    explicit Batch(CListSelection& owner) : m_owner(owner), m_outer(owner.m_bBatch) {
        if (!m_outer) m_owner.m_bBatchChanged = false;
        m_owner.m_bBatch = true;
    }
    ~Batch() {
        if (m_outer) return;
        m_owner.m_bBatch = false;
        // Sent after m_bBatch is cleared, so a handler that changes the selection gets its own
        // notifications.
        if (m_owner.m_bBatchChanged) m_owner.Notify(DUI_MSGTYPE_SELECTCHANGED);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    CListSelection& m_owner;
    bool m_outer;
};

CListSelection::CListSelection(CContainerUI* list, CContainerUI* body, std::wstring itemInterface,
                               bool deselectNotifiesAlways)
    : m_pList(list),
      m_pBody(body),
      m_sItemInterface(std::move(itemInterface)),
      m_bDeselectNotifiesAlways(deselectNotifiesAlways) {}

CSelectableRowUI* CListSelection::RowAt(int index) const {
    CControlUI* control = m_pBody->GetItemAt(index);
    // A row must offer this list's own item interface as well. GetInterface returns an untyped
    // pointer, so the cast holds only if rows answer "SelectableRow" with a CSelectableRowUI
    // pointer.
    if (!control || !control->GetInterface(m_sItemInterface)) return nullptr;
    return static_cast<CSelectableRowUI*>(control->GetInterface(L"SelectableRow"));
}

bool CListSelection::IsSelectable(int index) const {
    CSelectableRowUI* row = RowAt(index);
    return row && row->IsVisible() && row->IsEnabled();
}

void CListSelection::Notify(const wchar_t* type, WPARAM wParam, LPARAM lParam) const {
    if (CPaintManagerUI* manager = m_pList->GetManager()) manager->SendNotify(m_pList, type, wParam, lParam);
}

void CListSelection::NotifyDeselected() {
    // A list with single selection stays silent here unless it was built with
    // deselectNotifiesAlways.
    if (!m_bDeselectNotifiesAlways && !m_bMultiSelect) return;
    if (m_bBatch)
        m_bBatchChanged = true;
    else
        Notify(DUI_MSGTYPE_SELECTCHANGED);
}

// Leaves m_iCurSel alone, so callers set it to -1 themselves right after.
void CListSelection::DeselectAll() {
    Batch batch(*this);
    for (int i = 0; i < m_pBody->GetCount(); ++i) {
        if (CSelectableRowUI* row = RowAt(i); row && row->IsRowSelected()) row->SelectRow(false);
    }
}

bool CListSelection::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    const int old = m_iCurSel;
    if (m_bMultiSelect) {
        // Ctrl and Shift selections and a band add to what is selected.
        if (!m_bCtrlToggle && !m_bShiftRange && !m_bBandDragging) {
            DeselectAll();
            m_iCurSel = -1;
        }
    } else if (m_iCurSel >= 0) {
        CSelectableRowUI* current = RowAt(m_iCurSel);
        // Cleared before the row is told, so code that runs during SelectRow no longer finds the
        // old index.
        m_iCurSel = -1;
        if (current) current->SelectRow(false);
    }
    if (index < 0) {
        if (m_bCtrlToggle || m_bShiftRange || m_bBandDragging) {
            // When selections add up, a negative index makes the first row still selected the
            // current one: with rows 2 and 5 selected it becomes 2. The result is false all the
            // same.
            for (int i = 0; i < m_pBody->GetCount() && m_iCurSel < 0; ++i)
                if (CSelectableRowUI* row = RowAt(i); row && row->IsRowSelected()) m_iCurSel = i;
        }
        return false;
    }
    // In single selection the old row is already deselected here, so a refused index leaves
    // nothing selected.
    if (!IsSelectable(index)) return false;
    CSelectableRowUI* row = RowAt(index);
    // Set ahead of SelectRow so that callbacks see the new index; a refusal takes it back to -1.
    m_iCurSel = index;
    if (!row->SelectRow(true)) {
        m_iCurSel = -1;
        return false;
    }
    // Inside a batch there is no scrolling, focus change or item notification; SelectRange does
    // the scrolling and notifying once at its end.
    if (m_bBatch) {
        m_bBatchChanged = true;
        return true;
    }
    EnsureVisible(index);
    // This object is a part of the list and goes with it, so after SetFocus no member may be
    // touched until the reference shows that the list still exists.
    CControlRef self(m_pList);
    if (takeFocus) row->SetFocus();  // a killfocus handler may change the list, or remove it
    if (!self) return false;
    Notify(DUI_MSGTYPE_ITEMSELECT, m_iCurSel, old);
    if (m_bMultiSelect) Notify(DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

int CListSelection::FindSelectable(int index, bool forward) const {
    const int count = m_pBody->GetCount();
    if (count == 0) return -1;
    // Callers may pass one step past either end: -1 becomes 0, and count becomes count - 1.
    index = std::clamp(index, 0, count - 1);
    if (forward) {
        for (int i = index; i < count; ++i)
            if (IsSelectable(i)) return i;
        return -1;
    }
    for (int i = index; i >= 0; --i)
        if (IsSelectable(i)) return i;
    // Searching backward falls back to the first selectable row below. If row 0 is disabled and
    // row 1 is not, a backward search from 0 gives 1. The forward search has no such fallback and
    // returns -1.
    return FindSelectable(0, true);
}

std::vector<CControlUI*>& CListSelection::GetSelectedItems() {
    m_selected.clear();
    for (int i = 0; i < m_pBody->GetCount(); ++i)
        if (CSelectableRowUI* row = RowAt(i); row && row->IsRowSelected()) m_selected.push_back(row);
    return m_selected;
}

void CListSelection::EnsureVisible(int index) {
    if (m_iCurSel < 0) return;
    CControlUI* row = m_pBody->GetItemAt(index);
    if (!row) return;
    RECT view = m_pBody->GetPos();
    const RECT inset = m_pBody->GetInset();
    view.top += inset.top;
    view.bottom -= inset.bottom;
    if (CScrollBarUI* bar = m_pBody->GetHorizontalScrollBar(); bar && bar->IsVisible())
        view.bottom -= bar->GetFixedHeight();
    const RECT& rc = row->GetPos();
    // The smallest shift that brings the row in: with a view from 100 to 300, a row at 290 to 320
    // gives 20 and one at 80 to 110 gives -20.
    int dy = 0;
    if (rc.top < view.top)
        dy = rc.top - view.top;
    else if (rc.bottom > view.bottom)
        dy = rc.bottom - view.bottom;
    if (dy == 0) return;
    SIZE pos = m_pBody->GetScrollPos();
    m_pBody->SetScrollPos({pos.cx, pos.cy + dy});
}

void CListSelection::Renumber(int from) {
    for (int i = std::max(0, from); i < m_pBody->GetCount(); ++i) {
        // Tests "SelectableRow" alone, so rows without the list's item interface are numbered too;
        // the number is the index in the body.
        auto* row = static_cast<CSelectableRowUI*>(m_pBody->GetItemAt(i)->GetInterface(L"SelectableRow"));
        if (row) row->SetRowIndex(i);
    }
}

bool CListSelection::AddAt(CControlUI* control, int index) {
    if (!control || !m_pBody->AddAt(control, index)) return false;
    // Inserting at or before the current row pushes it down: current 2 with an insertion at 1
    // becomes 3. This must precede the SelectItem call below, which compares against m_iCurSel.
    if (m_iCurSel >= index) ++m_iCurSel;
    if (auto* row = static_cast<CSelectableRowUI*>(control->GetInterface(L"SelectableRow"))) row->SetRowOwner(m_pList);
    Renumber(index);
    // A row the skin marked selected becomes the selection once it has its place.
    if (CSelectableRowUI* row = RowAt(index); row && row->IsRowSelected() && m_iCurSel != index)
        SelectItem(index, false);
    return true;
}

bool CListSelection::SetItemIndex(CControlUI* control, int index) {
    const int old = m_pBody->GetItemIndex(control);
    if (old < 0 || !m_pBody->SetItemIndex(control, index)) return false;
    // The moved row keeps its role if it was current. Otherwise, with current 3, moving row 1 to 5
    // gives 2, and moving row 5 to 1 gives 4.
    if (m_iCurSel == old)
        m_iCurSel = index;
    else if (old < m_iCurSel && index >= m_iCurSel)
        --m_iCurSel;
    else if (old > m_iCurSel && index <= m_iCurSel && m_iCurSel >= 0)
        ++m_iCurSel;
    Renumber(std::min(old, index));
    return true;
}

bool CListSelection::RemoveAt(int index, bool doNotDestroy) {
    if (!m_pBody->RemoveAt(index, doNotDestroy)) return false;
    Renumber(index);
    if (index == m_iCurSel) {
        // Must be reset first, since SelectItem returns early when given the current index. The
        // search starts at the removed place, so after removing row 2 the former row 3 is tried
        // first, then the rows above it.
        m_iCurSel = -1;
        SelectItem(FindSelectable(index, false), false);
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CListSelection::RemoveAll() {
    m_iCurSel = -1;
    m_pBody->RemoveAll();
}

// Without an anchor the range starts at row 0. With anchor 5 and index 2 it covers 2 to 5. The
// caller has to set m_bShiftRange before, or each SelectItem would clear the row selected by the
// one before it.
void CListSelection::SelectRange(int anchor, int index) {
    const int from = anchor < 0 ? 0 : std::min(anchor, index);
    const int to = anchor < 0 ? index : std::max(anchor, index);
    {
        // The inner scope closes the batch early, so the change notification goes out before the
        // item notification below.
        Batch batch(*this);
        for (int i = from; i <= to; ++i)
            if (IsSelectable(i)) SelectItem(i, false);
    }
    if (m_iCurSel < 0) return;
    // The last row selected is the current one, as if each had been selected in turn.
    EnsureVisible(m_iCurSel);
    Notify(DUI_MSGTYPE_ITEMSELECT, m_iCurSel, anchor);
}

bool CListSelection::HandleRowPress(CSelectableRowUI* row, WPARAM keyState) {
    if (!m_bMultiSelect) return false;
    if (keyState & MK_CONTROL) {
        // This flag and m_bShiftRange stay set after the press, so later SelectItem calls add to
        // the selection until a press without modifiers clears them.
        m_bCtrlToggle = true;
        row->SelectRow(!row->IsRowSelected());
        return true;
    }
    if (keyState & MK_SHIFT) {
        m_bShiftRange = true;
        // Saved now because the reset two lines on would lose it.
        const int anchor = m_iCurSel;
        DeselectAll();
        m_iCurSel = -1;
        SelectRange(anchor, row->GetRowIndex());
        return true;
    }
    m_bCtrlToggle = false;
    m_bShiftRange = false;
    // A press on the row selected alone leaves the selection be: the row's "itemclick" must still
    // find it selected (a second click on its name renames it).
    if (row->IsRowSelected() && GetSelectedItems().size() == 1) return false;
    // The pressed row is not selected here; false leaves that to the caller.
    DeselectAll();
    m_iCurSel = -1;
    return false;
}

void CListSelection::UpdateBand(POINT pointer) {
    // Sorting the corners allows dragging in any direction: anchor (50, 80) and pointer (20, 120)
    // give left 20, top 80, right 50, bottom 120.
    m_rcBand = {std::min(m_ptBandAnchor.x, pointer.x), std::min(m_ptBandAnchor.y, pointer.y),
                std::max(m_ptBandAnchor.x, pointer.x), std::max(m_ptBandAnchor.y, pointer.y)};
    Batch batch(*this);
    for (int i = 0; i < m_pBody->GetCount(); ++i) {
        CSelectableRowUI* row = RowAt(i);
        if (!row) continue;
        RECT overlap;
        const bool hit = IntersectRect(&overlap, m_rcBand, row->GetPos()) && !overlap.IsEmpty();
        // Rows already in the wanted state are left alone, so a small move of the pointer does not
        // select them afresh.
        if (hit != row->IsRowSelected()) row->SelectRow(hit);
    }
}

bool CListSelection::HandleListEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            switch (event.chKey) {
                case VK_UP:
                    // At row 0 the search is clamped back to 0, the current row, so nothing
                    // changes. With no current row both arrow keys start at the top.
                    SelectItem(FindSelectable(m_iCurSel - 1, false), true);
                    return true;
                case VK_DOWN:
                    SelectItem(FindSelectable(m_iCurSel + 1, true), true);
                    return true;
                case VK_HOME:
                    // The backward search from 0 tests row 0 and then falls forward, which yields
                    // the first selectable row.
                    SelectItem(FindSelectable(0, false), true);
                    return true;
                case VK_END:
                    SelectItem(FindSelectable(m_pBody->GetCount() - 1, true), true);
                    return true;
                case VK_PRIOR:
                    m_pList->PageUp();
                    return true;
                case VK_NEXT:
                    m_pList->PageDown();
                    return true;
                case VK_RETURN:
                    if (CControlUI* row = m_pBody->GetItemAt(m_iCurSel)) row->Activate();
                    return true;
                default:
                    return false;
            }
        case UIEVENT_SCROLLWHEEL:
            if (event.wParam == SB_LINEUP) {
                if (m_bScrollSelect)
                    SelectItem(FindSelectable(m_iCurSel - 1, false), true);
                else
                    m_pList->LineUp();
            } else if (m_bScrollSelect) {
                SelectItem(FindSelectable(m_iCurSel + 1, true), true);
            } else {
                m_pList->LineDown();
            }
            return true;
        default:
            break;
    }
    const bool onEmptyArea = event.pSender == m_pList || event.pSender == m_pBody;
    // Keys and wheel were handled above in both modes; the band below needs multiple selection and
    // an enabled list.
    if (!m_pList->IsEnabled() || !m_bMultiSelect) return false;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            // A press on a row starts no band, and a second button pressed during a drag does not
            // move the anchor.
            if (!onEmptyArea || m_bBandDragging) return false;
            m_bBandDragging = true;
            m_ptBandAnchor = event.ptMouse;
            m_rcBand = {event.ptMouse.x, event.ptMouse.y, event.ptMouse.x, event.ptMouse.y};
            DeselectAll();
            m_iCurSel = -1;
            return true;
        case UIEVENT_MOUSEMOVE:
            if (!m_bBandDragging) return false;
            // The band follows the pointer only while a button is held.
            if (event.wKeyState & (MK_LBUTTON | MK_RBUTTON)) UpdateBand(event.ptMouse);
            m_pList->Invalidate();
            return true;
        case UIEVENT_BUTTONUP:
        case UIEVENT_RBUTTONUP:
            if (!m_bBandDragging || !onEmptyArea) return false;
            m_bBandDragging = false;
            m_pList->Invalidate();
            return true;
        default:
            return false;
    }
}

void CListSelection::PaintBand(HDC hDC) const {
    // The band is still empty right after the press, so a click without movement paints nothing.
    if (!m_bBandDragging || m_rcBand.IsEmpty()) return;
    // A quarter of the colour's own opacity lets the rows show through.
    const DWORD alpha = ((m_dwSelectRectColor >> 24) / 4) << 24;
    // For an opaque colour the fill gets alpha 255 / 4 = 63, while the frame keeps 255.
    CRenderEngine::DrawColor(hDC, m_rcBand, alpha | (m_dwSelectRectColor & 0x00FFFFFF));
    CRenderEngine::DrawRect(hDC, m_rcBand, 1, m_dwSelectRectColor);
}

}  // namespace DuiLib
