/*
 * Draws a text link, turns mouse and keyboard input on it into a click notification, and animates
 * changes of its text. The text on show (m_sText) and the text wanted (m_nextText) are kept apart:
 * SetText stores the new one and starts a timer, DoEvent passes the ticks to AdvanceSlide, and
 * PaintText draws both until the old one is replaced. A slide offset of -1 means that nothing
 * moves. Mouse input is tested against the area of the text, not the whole control, and both a
 * release over it and the keys end in Activate.
 */
#include "controls/UILinkButton.h"

#include "duilib/UIManager.h"
#include "duilib/UIRender.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace DuiLib {

LPCTSTR CLinkButtonUI::GetClass() const { return L"LinkButtonUI"; }

LPVOID CLinkButtonUI::GetInterface(std::wstring_view name) {
    return name == L"LinkButton" ? this : CLabelUI::GetInterface(name);
}

UINT CLinkButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

void CLinkButtonUI::SetText(const CDuiString& text) {
    // The comparison is with the text wanted, not the one on show, so repeating a text during its
    // slide does not restart the animation.
    if (text == m_nextText) return;
    m_nextText = text;
    // Without a window there is nothing to animate in (a skin's own text).
    if (!m_pManager) {
        m_sText = text;
        return;
    }
    // A change during a slide starts again from the top. m_sText still holds the text from before
    // the first change, so that one remains the text leaving.
    m_slideOffset = 0;
    m_pManager->SetTimer(this, kSlideTimerId, kSlideTimerMs);
    Invalidate();
}

void CLinkButtonUI::AdvanceSlide() {
    if (!IsSliding()) return;
    // At a height of 20 the twentieth tick ends the slide, after about one second at 50 ms a tick.
    // Only then does the wanted text become the text on show.
    if (++m_slideOffset >= GetHeight()) {
        if (m_pManager) m_pManager->KillTimer(this, kSlideTimerId);
        m_slideOffset = -1;
        m_sText = m_nextText;
    }
    if (m_pParent)
        m_pParent->Invalidate();
    else
        Invalidate();
}

bool CLinkButtonUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    if (!m_pManager) return true;
    // False when the click handler removed the link: callers must not touch it then.
    CControlRef alive(this);
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, m_pManager->GetInputKeyState());
    return static_cast<bool>(alive);
}

void CLinkButtonUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    // Dropping the captured flag too means that a button release after disabling no longer counts
    // as a click.
    if (!IsEnabled()) m_state = 0;
}

void CLinkButtonUI::SetHot(bool hot) {
    if (IsHot() == hot) return;
    m_state = hot ? (m_state | UISTATE_HOT) : (m_state & ~UISTATE_HOT);
    Invalidate();
}

RECT CLinkButtonUI::GetTextArea() const {
    RECT area = m_rcItem;
    // With no text the area has zero width. During a slide it is still measured from the old text.
    if (!m_pManager || m_sText.empty()) return RECT{area.left, area.top, area.left, area.bottom};
    const SIZE natural = CRenderEngine::GetTextSize(m_pManager, m_sText, m_iFont, DT_SINGLELINE, m_bShowHtml);
    // With a control 100 wide, a text of 40 and paddings of 5 and 5, the width is 50; centred, the
    // area runs from 25 to 75. A text too long for the control is cut to the control's width.
    const int width = std::min<int>(natural.cx + m_rcTextPadding.left + m_rcTextPadding.right, area.Width());
    if (m_uTextStyle & DT_CENTER)
        area.left += (area.Width() - width) / 2;
    else if (m_uTextStyle & DT_RIGHT)
        area.left = area.right - width;
    area.right = area.left + width;
    return area;
}

void CLinkButtonUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    switch (event.Type) {
        case UIEVENT_TIMER:
            // Ticks that arrive while the link is disabled are dropped without stopping the timer,
            // so the slide goes on from the same offset once it is enabled.
            if (event.wParam == kSlideTimerId && IsEnabled()) AdvanceSlide();
            return;
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_MOUSEMOVE:
            if (!IsEnabled()) return;
            SetHot(GetTextArea().Contains(event.ptMouse));
            // The pointer goes back to the arrow on every move unless a control sets it again.
            if (IsHot() && m_pManager) m_pManager->SetCursorShape(Qt::PointingHandCursor);
            return;
        case UIEVENT_MOUSELEAVE:
            SetHot(false);
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (IsEnabled() && GetTextArea().Contains(event.ptMouse)) {
                m_state |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_state & UISTATE_CAPTURED) {
                const bool inside = GetTextArea().Contains(event.ptMouse);
                // The flags are cleared before Activate because the click handler may remove the
                // link; after that call no member is touched.
                m_state &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (inside) Activate();
            }
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed() && m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

SIZE CLinkButtonUI::EstimateSize(SIZE available) {
    if (m_cxyFixed.cy != 0 || !m_pManager) return CLabelUI::EstimateSize(available);
    // Without a fixed height the row follows the font: a font height of 16 gives 24.
    return SIZE{m_cxyFixed.cx, QFontMetrics(m_pManager->GetFont(m_iFont)).height() + 8};
}

void CLinkButtonUI::DrawTextAt(HDC hDC, const CDuiString& text, RECT area, DWORD color, bool underline) {
    if (text.empty()) return;
    area.left += m_rcTextPadding.left;
    area.right -= m_rcTextPadding.right;
    if (m_bShowHtml) {
        CRenderEngine::DrawHtmlText(hDC, m_pManager, area, text, color, m_iFont, m_uTextStyle);
        return;
    }
    if (!underline) {
        CRenderEngine::DrawText(hDC, m_pManager, area, text, color, m_iFont, m_uTextStyle);
        return;
    }
    QFont font = m_pManager->GetFont(m_iFont);
    font.setUnderline(true);
    hDC->save();
    hDC->setFont(font);
    hDC->setPen(ToQColor(color));
    // The underlined text comes with the area from GetTextArea, which already sits where the text
    // style puts it, so aligning left inside it is enough.
    hDC->drawText(QRect(area.left, area.top, area.Width(), area.Height()), Qt::AlignLeft | Qt::AlignVCenter,
                  QString::fromStdWString(text));
    hDC->restore();
}

void CLinkButtonUI::PaintText(HDC hDC) {
    if (!m_pManager || (m_sText.empty() && m_nextText.empty())) return;
    DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    if (!IsSliding()) {
        DrawTextAt(hDC, m_sText, GetTextArea(), color, IsEnabled() && IsHot());
        return;
    }
    // The new text comes down from one height above while the old one leaves below.
    hDC->save();
    // Both texts are partly outside the control during the slide, so the drawing is clipped to it.
    hDC->setClipRect(QRect(m_rcItem.left, m_rcItem.top, m_rcItem.Width(), m_rcItem.Height()), Qt::IntersectClip);
    RECT oldArea = m_rcItem;
    oldArea.top += m_slideOffset;
    oldArea.bottom += m_slideOffset;
    RECT newArea = m_rcItem;
    // At height 20 and offset 5 the old text is drawn 5 below its place and the new one 15 above
    // it.
    newArea.top += m_slideOffset - GetHeight();
    newArea.bottom += m_slideOffset - GetHeight();
    DrawTextAt(hDC, m_sText, oldArea, color, false);
    DrawTextAt(hDC, m_nextText, newArea, color, false);
    hDC->restore();
}

}  // namespace DuiLib
