/*
 * Turns mouse input into scroll positions and paints a track with a rounded thumb. Position and
 * range are in content pixels, and GetThumbRect maps them to the bar for both hit testing and
 * painting. User actions go through ScrollOwnerTo, which asks the owning container to move instead
 * of changing the bar's own position; SetScrollPos and SetScrollRange then only record and clamp.
 */
#include "duilib/UIScrollBar.h"

#include "duilib/UIContainer.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

namespace DuiLib {

CScrollBarUI::CScrollBarUI() { m_cxyFixed = {m_nThickness, m_nThickness}; }

LPCTSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(std::wstring_view name) {
    return name == L"ScrollBar" ? this : CControlUI::GetInterface(name);
}

void CScrollBarUI::SetHorizontal(bool horizontal) { m_bHorizontal = horizontal; }

// The range is stored first because the position is clamped to it: going from 600 to 100 pulls a
// position of 300 back to 100.
void CScrollBarUI::SetScrollRange(int range) {
    m_nRange = std::max(0, range);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
    Invalidate();
}

void CScrollBarUI::SetScrollPos(int pos) {
    m_nScrollPos = std::clamp(pos, 0, m_nRange);
    Invalidate();
}

RECT CScrollBarUI::GetThumbRect() const {
    const RECT& rc = m_rcItem;
    int length = m_bHorizontal ? rc.Width() : rc.Height();
    if (m_nRange <= 0 || length <= 0) return {};
    int page = length;  // the visible part equals the bar's length
    // Thumb to bar is as visible to total length: a bar of 200 with range 600 gives 200 * 200 /
    // 800 = 50. The minimum of 24 keeps it easy to grab in long content.
    int thumb = std::max(24, static_cast<int>(static_cast<long long>(length) * page / (page + m_nRange)));
    thumb = std::min(thumb, length);
    // The thumb travels only the length it does not cover: at position 300 of 600 the offset is
    // 150 * 300 / 600 = 75.
    int offset = static_cast<int>(static_cast<long long>(length - thumb) * m_nScrollPos / m_nRange);
    const int margin = 2;
    if (m_bHorizontal) return {rc.left + offset, rc.top + margin, rc.left + offset + thumb, rc.bottom - margin};
    return {rc.left + margin, rc.top + offset, rc.right - margin, rc.top + offset + thumb};
}

void CScrollBarUI::ScrollOwnerTo(int pos) {
    if (!m_pOwner) {
        SetScrollPos(pos);
        return;
    }
    // Reads both axes first so that scrolling one leaves the other where it was.
    SIZE p = m_pOwner->GetScrollPos();
    (m_bHorizontal ? p.cx : p.cy) = pos;
    m_pOwner->SetScrollPos(p);
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            m_bHot = true;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_bHot = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
        // A double click replaces the second press of a fast pair, so it has to act as a press
        // too.
        case UIEVENT_DBLCLICK: {
            RECT thumb = GetThumbRect();
            if (thumb.Contains(event.ptMouse)) {
                m_bDragging = true;
                m_ptDragStart = event.ptMouse;
                m_nDragStartPos = m_nScrollPos;
            } else {
                // A press on the track pages towards the pointer.
                bool before = m_bHorizontal ? event.ptMouse.x < thumb.left : event.ptMouse.y < thumb.top;
                int page = m_bHorizontal ? m_rcItem.Width() : m_rcItem.Height();
                ScrollOwnerTo(m_nScrollPos + (before ? -page : page));
            }
            return;
        }
        case UIEVENT_BUTTONUP:
            m_bDragging = false;
            Invalidate();
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) {
                RECT thumb = GetThumbRect();
                int length = m_bHorizontal ? m_rcItem.Width() : m_rcItem.Height();
                int thumbLength = m_bHorizontal ? thumb.Width() : thumb.Height();
                // At least 1, as a thumb filling the whole bar would otherwise cause a division by
                // zero.
                int travel = std::max(1, length - thumbLength);
                int moved = m_bHorizontal ? event.ptMouse.x - m_ptDragStart.x : event.ptMouse.y - m_ptDragStart.y;
                // Computed from where the drag began, so rounding does not add up over many moves.
                // With travel 150 and range 600, moving 30 pixels scrolls by 120.
                ScrollOwnerTo(m_nDragStartPos + static_cast<int>(static_cast<long long>(moved) * m_nRange / travel));
            }
            return;
        case UIEVENT_SCROLLWHEEL:
            if (m_pOwner) m_pOwner->DoEvent(event);
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

void CScrollBarUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"thumbcolor")
        m_dwThumbColor = ParseColor(value);
    else if (name == L"thumbhotcolor")
        m_dwThumbHotColor = ParseColor(value);
    else if (name == L"trackcolor")
        m_dwTrackColor = ParseColor(value);
    else if (name == L"linesize")
        m_nLineSize = ParseInt(value);
    else
        CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, rcPaint, m_rcItem)) return;
    CRenderEngine::DrawColor(hDC, m_rcItem, m_dwTrackColor);
    RECT thumb = GetThumbRect();
    if (thumb.IsEmpty()) return;
    int radius = (m_bHorizontal ? thumb.Height() : thumb.Width()) / 2;
    // The hot colour stays during a drag even when the pointer has left the bar.
    CRenderEngine::DrawRoundColor(hDC, thumb, {radius, radius},
                                  (m_bHot || m_bDragging) ? m_dwThumbHotColor : m_dwThumbColor);
}

}  // namespace DuiLib
