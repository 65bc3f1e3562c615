/*
 * Builds a list's column header: a row of titles that can be resized by dragging and clicked. A
 * title's DoEvent turns a press into either a drag of its thumb or a push, and the release into
 * the matching notification. While dragging, each move sets a new fixed width and asks the manager
 * for a new layout at once.
 */
#include "duilib/UIList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

namespace DuiLib {

CListHeaderUI::CListHeaderUI() = default;

LPCTSTR CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }

LPVOID CListHeaderUI::GetInterface(std::wstring_view name) {
    return name == L"ListHeader" ? this : CHorizontalLayoutUI::GetInterface(name);
}

int CListHeaderUI::GetMaxHeight() const {
    // An empty header takes no room (its estimate of 0 would make it share the list's height).
    return GetCount() == 0 ? 0 : CHorizontalLayoutUI::GetMaxHeight();
}

SIZE CListHeaderUI::EstimateSize(SIZE available) {
    // Its fixed height, else its first item's.
    if (GetCount() == 0) return {m_cxyFixed.cx, 0};
    if (m_cxyFixed.cy > 0) return m_cxyFixed;
    // Only the first item is measured, so it sets the height for the whole header; an estimate of
    // 0 falls back to 28.
    SIZE first = GetItemAt(0)->EstimateSize(available);
    return {m_cxyFixed.cx, first.cy > 0 ? first.cy : 28};
}

CListHeaderItemUI::CListHeaderItemUI() {
    m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS;
    m_rcTextPadding = {8, 0, 8, 0};
}

LPCTSTR CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }

LPVOID CListHeaderItemUI::GetInterface(std::wstring_view name) {
    return name == L"ListHeaderItem" ? this : CLabelUI::GetInterface(name);
}

UINT CListHeaderItemUI::GetControlFlags() const { return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0; }

void CListHeaderItemUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"dragable")
        SetDragable(ParseBool(value));
    else if (n == L"sepwidth")
        SetSepWidth(ParseInt(value));
    else if (n == L"sepcolor")
        m_dwSepColor = ParseColor(value);
    else if (n == L"sepimage")
        m_sSepImage = value;
    else if (n == L"normalimage")
        m_sNormalImage = value;
    else if (n == L"hotimage")
        m_sHotImage = value;
    else if (n == L"pushedimage")
        m_sPushedImage = value;
    else if (n == L"hotbkcolor")
        m_dwHotBkColor = ParseColor(value);
    else
        CLabelUI::SetAttribute(name, value);
}

// The sign of the width picks the edge: for an item from 100 to 200, width 4 gives 196 to 200 and
// width -4 gives 100 to 104.
RECT CListHeaderItemUI::GetThumbRect() const {
    if (m_iSepWidth >= 0) return {m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
    return {m_rcItem.left, m_rcItem.top, m_rcItem.left - m_iSepWidth, m_rcItem.bottom};
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (HandleHoverEvent(event, m_uButtonState)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        // A double click counts as a press, so quick repeated clicks each act and a second drag
        // can start at once.
        case UIEVENT_DBLCLICK:
            if (!IsEnabled()) return;
            if (m_bDragable && GetThumbRect().Contains(event.ptMouse)) {
                m_uButtonState |= UISTATE_CAPTURED;
                m_ptLastMouse = event.ptMouse;
            } else {
                m_uButtonState |= UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~UISTATE_CAPTURED;
                // Sent once, at the end of the drag; the moves themselves only change the layout.
                if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCHANGED);
            } else if (m_uButtonState & UISTATE_PUSHED) {
                m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
                // Releasing outside the item cancels the click.
                if (m_rcItem.Contains(event.ptMouse) && m_pManager)
                    m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uButtonState & UISTATE_CAPTURED) {
                int dx = event.ptMouse.x - m_ptLastMouse.x;
                // Moved along with the pointer, so each dx is only the step since the last move
                // and adds to the already updated width.
                m_ptLastMouse = event.ptMouse;
                // Kept at the minimum, or 16 without one, before the maximum is applied: width 120
                // with dx 30 gives 150, with dx -110 gives 10 and so 16. A left-edge thumb widens
                // the item when dragged left, hence the negated step.
                int width =
                    std::max(m_cxyMin.cx > 0 ? m_cxyMin.cx : 16, m_rcItem.Width() + (m_iSepWidth >= 0 ? dx : -dx));
                width = std::min(width, m_cxyMax.cx);
                SetFixedWidth(width);
                // Needed now, as the next move reads the width back from m_rcItem.
                if (m_pManager) m_pManager->UpdateLayout();
            } else if (m_bDragable && m_pManager) {
                m_pManager->SetCursorShape(GetThumbRect().Contains(event.ptMouse) ? Qt::SplitHCursor : Qt::ArrowCursor);
            }
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor) CRenderEngine::DrawColor(hDC, m_rcItem, m_dwHotBkColor);
    bool drawn = false;
    if (m_uButtonState & UISTATE_PUSHED)
        drawn = DrawImage(hDC, m_sPushedImage);
    else if (m_uButtonState & UISTATE_HOT)
        drawn = DrawImage(hDC, m_sHotImage);
    if (!drawn) DrawImage(hDC, m_sNormalImage);
    RECT sep = GetThumbRect();
    // The coloured line is only the fallback for a separator image that was not drawn, and a
    // separator width of 0 removes both.
    if (m_iSepWidth != 0 && !DrawImage(hDC, m_sSepImage, &sep) && m_dwSepColor) {
        RECT line{m_rcItem.right - 1, m_rcItem.top + 6, m_rcItem.right - 1, m_rcItem.bottom - 6};
        CRenderEngine::DrawLine(hDC, line, 1, m_dwSepColor);
    }
}

}  // namespace DuiLib
