/*
 * Lets the user drag a bar that resizes the two controls named by "controlname1" and
 * "controlname2". A button press starts the drag and stores the pointer position. Each mouse move
 * then shifts the bar by the distance from the last position and afterwards fits the neighbours to
 * the bar's new edges. That order matters because the neighbours take their edges from the bar's
 * rectangle.
 */
#include "controls/UISplitter.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"

#include <QCursor>

#include <algorithm>

namespace DuiLib {

namespace {

constexpr int kGripMargin = 10;

}  // namespace

LPCTSTR CSplitterUI::GetClass() const { return L"SplitterUI"; }

// The pointer travels as a void pointer, so a caller asking for "Splitter" must cast it back to
// CSplitterUI and to no other class.
LPVOID CSplitterUI::GetInterface(std::wstring_view name) {
    return name == L"Splitter" ? this : CControlUI::GetInterface(name);
}

void CSplitterUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"type")
        m_type = value;
    else if (n == L"atlastlength")
        m_atLeastLength = ParseInt(value);
    else if (n == L"controlname1")
        m_controlName1 = value;
    else if (n == L"controlname2")
        m_controlName2 = value;
    else if (n == L"fixedcontrol")
        m_fixedControl = ParseInt(value);
    // Attributes handled above are passed on as well, so the base class sees every name.
    CControlUI::SetAttribute(name, value);
}

// Any value but "h", in either case, counts as vertical, an empty one too.
bool CSplitterUI::IsVertical() const { return !EqualsNoCase(m_type, L"h"); }

// Decides only where the resize cursor shows. A vertical bar from 200 to 206 answers from 190 to
// 216.
RECT CSplitterUI::GripArea() const {
    RECT area = m_rcItem;
    if (IsVertical()) {
        area.left -= kGripMargin;
        area.right += kGripMargin;
    } else {
        area.top -= kGripMargin;
        area.bottom += kGripMargin;
    }
    return area;
}

// Press, release and move end here while the bar is enabled. A disabled bar leaves them to the
// base class, like every other event.
void CSplitterUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (!IsEnabled()) break;
            m_dragging = true;
            m_lastPoint = event.ptMouse;
            return;
        case UIEVENT_BUTTONUP:
            if (!IsEnabled()) break;
            m_dragging = false;
            return;
        case UIEVENT_MOUSEMOVE:
            if (!IsEnabled()) break;
            // The pointer goes back to the arrow on every move unless a control sets it again.
            if ((m_dragging || GripArea().Contains(event.ptMouse)) && m_pManager)
                m_pManager->SetCursorShape(IsVertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            if (m_dragging) {
                DragTo(event.ptMouse);
                FitNeighbours();
            }
            return;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CSplitterUI::DragTo(POINT point) {
    const bool vertical = IsVertical();
    const int delta = vertical ? point.x - m_lastPoint.x : point.y - m_lastPoint.y;
    m_lastPoint = point;
    // A move purely along the bar gives 0 and costs no new layout.
    if (delta == 0 || !m_pParent) return;
    const RECT& parent = m_pParent->GetPos();
    RECT bar = m_rcItem;
    if (vertical) {
        const int width = bar.Width();
        // In a parent from 0 to 400 with a margin of 10, a bar 6 wide keeps its left edge between
        // 10 and 384. The upper limit is applied last, so it wins in a parent too narrow for both
        // margins.
        bar.left = std::max(bar.left + delta, parent.left + m_atLeastLength);
        bar.left = std::min(bar.left, parent.right - m_atLeastLength - width);
        bar.right = bar.left + width;
    } else {
        const int height = bar.Height();
        bar.top = std::max(bar.top + delta, parent.top + m_atLeastLength);
        bar.top = std::min(bar.top, parent.bottom - m_atLeastLength - height);
        bar.bottom = bar.top + height;
    }
    SetPos(bar);
    if (vertical) m_pParent->Invalidate();
}

void CSplitterUI::FitNeighbours() {
    if (!m_pManager) return;
    CControlUI* first = m_pManager->FindControl(m_controlName1);
    CControlUI* second = m_pManager->FindControl(m_controlName2);
    if (!first || !second || !first->IsEnabled() || !second->IsEnabled()) return;
    // These are copies in which only the edge facing the bar changes; the outer edges stay where
    // they are.
    RECT before = first->GetPos();
    RECT after = second->GetPos();
    if (IsVertical()) {
        before.right = m_rcItem.left;
        after.left = m_rcItem.right;
    } else {
        before.bottom = m_rcItem.top;
        after.top = m_rcItem.bottom;
    }
    first->SetPos(before);
    second->SetPos(after);
    // Stores the dragged size as the fixed one, so that the next layout of the parent does not
    // bring back the old size.
    if (m_fixedControl == 1) {
        if (IsVertical())
            first->SetFixedWidth(before.right - before.left);
        else
            first->SetFixedHeight(before.bottom - before.top);
    } else {
        if (IsVertical())
            second->SetFixedWidth(after.right - after.left);
        else
            second->SetFixedHeight(after.bottom - after.top);
    }
}

}  // namespace DuiLib
