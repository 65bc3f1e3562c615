/*
 * Implements the push button, the option that stays selected, and the check box built on it. Mouse
 * and key events lead to Activate, which sends the click and, for an option, then changes the
 * selection. m_uButtonState gathers the hot, pushed and captured bits that the paint methods read
 * to choose colours and images. A colour of 0 or an image that does not draw counts as not set,
 * and the choice falls back to a plainer state. A click handler may destroy the control, so
 * callers leave it alone once Activate returns false.
 */
#include "duilib/UIButton.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <QCursor>

namespace DuiLib {

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

// Each class answers to its own name and passes other names to its base, so an option is also
// found as a "Button".
LPVOID CButtonUI::GetInterface(std::wstring_view name) {
    return name == L"Button" ? this : CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // Without a manager there is nobody to notify, but the activation still counts as done, so an
    // option can go on to change its state.
    if (!m_pManager) return true;
    // False when the click handler removed the button: callers must not touch it then.
    CControlRef alive(this);
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, m_pManager->GetInputKeyState());
    return static_cast<bool>(alive);
}

void CButtonUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    // Dropping all the bits also ends a press in progress: the later button-up finds no captured
    // bit and sends no click.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (HandleHoverEvent(event, m_uButtonState, Qt::PointingHandCursor)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            break;
        case UIEVENT_KEYDOWN:
            if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        // A double click counts as another press, so two quick clicks activate the button twice.
        case UIEVENT_DBLCLICK:
            if (m_rcItem.Contains(event.ptMouse) && IsEnabled()) {
                // Captured means the press began here and lasts until button-up; pushed only means
                // the button looks pressed at the moment.
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // While captured, leaving the button lifts it and coming back presses it again. Moves
            // without a press change nothing.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (m_rcItem.Contains(event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                bool inside = m_rcItem.Contains(event.ptMouse);
                // The bits are cleared before Activate, because the click handler may remove the
                // button and no member may be touched after that.
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                // Releasing outside the button cancels the click.
                if (inside) Activate();
            }
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetNormalImage(const CDuiString& image) {
    m_sNormalImage = image;
    Invalidate();
}
void CButtonUI::SetHotImage(const CDuiString& image) {
    m_sHotImage = image;
    Invalidate();
}
void CButtonUI::SetPushedImage(const CDuiString& image) {
    m_sPushedImage = image;
    Invalidate();
}
void CButtonUI::SetFocusedImage(const CDuiString& image) {
    m_sFocusedImage = image;
    Invalidate();
}
void CButtonUI::SetDisabledImage(const CDuiString& image) {
    m_sDisabledImage = image;
    Invalidate();
}

void CButtonUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"normalimage")
        SetNormalImage(value);
    else if (n == L"hotimage")
        SetHotImage(value);
    else if (n == L"pushedimage")
        SetPushedImage(value);
    else if (n == L"focusedimage")
        SetFocusedImage(value);
    else if (n == L"disabledimage")
        SetDisabledImage(value);
    else if (n == L"hotforeimage")
        m_sHotForeImage = value;
    else if (n == L"pushedforeimage")
        m_sPushedForeImage = value;
    else if (n == L"hottextcolor")
        m_dwHotTextColor = ParseColor(value);
    else if (n == L"pushedtextcolor")
        m_dwPushedTextColor = ParseColor(value);
    else if (n == L"focusedtextcolor")
        m_dwFocusedTextColor = ParseColor(value);
    else if (n == L"hotbkcolor")
        m_dwHotBkColor = ParseColor(value);
    else if (n == L"pushedbkcolor")
        m_dwPushedBkColor = ParseColor(value);
    else if (n == L"disabledbkcolor")
        m_dwDisabledBkColor = ParseColor(value);
    else if (n == L"hotbordercolor")
        m_dwHotBorderColor = ParseColor(value);
    else
        CLabelUI::SetAttribute(name, value);
}

// Picks the most specific colour that is set. A pushed button without a pushed colour takes the
// hot one, even if the hot bit is off; a disabled button never shows hot or pushed colours.
DWORD CButtonUI::StateBkColor() const {
    if (!IsEnabled()) return m_dwDisabledBkColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedBkColor) return m_dwPushedBkColor;
    if ((m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) && m_dwHotBkColor) return m_dwHotBkColor;
    return 0;
}

// Pushed wins over hot, and hot over focused; a state whose colour is 0 is passed over. The
// enabled state is not looked at here, PaintText does that.
DWORD CButtonUI::StateTextColor() const {
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
    if (IsFocused() && m_dwFocusedTextColor) return m_dwFocusedTextColor;
    return 0;
}

void CButtonUI::PaintBkColor(HDC hDC) {
    DWORD color = StateBkColor();
    if (!color) color = m_dwBackColor;
    if (!color) return;
    bool rounded = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
    // Rounded corners take precedence over the gradient: with both set, the second colour is not
    // used.
    if (rounded)
        CRenderEngine::DrawRoundColor(hDC, m_rcItem, m_cxyBorderRound, color);
    else if (m_dwBackColor2 && color == m_dwBackColor)
        CRenderEngine::DrawGradient(hDC, m_rcItem, color, m_dwBackColor2, true);
    else
        CRenderEngine::DrawColor(hDC, m_rcItem, color);
}

// Draws the image of the current state with its foreground on top. If the state's image is
// missing, control falls through to the normal image at the end.
void CButtonUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled()) {
        // The disabled image stands alone: no foreground is drawn over it.
        if (DrawImage(hDC, m_sDisabledImage)) return;
    } else if (m_uButtonState & UISTATE_PUSHED) {
        // The pushed foreground is used only with a pushed image; otherwise the plain foreground
        // is drawn over the normal image, unless the hot one applies.
        if (DrawImage(hDC, m_sPushedImage)) {
            if (!m_sPushedForeImage.empty())
                DrawImage(hDC, m_sPushedForeImage);
            else if (!m_sForeImage.empty())
                DrawImage(hDC, m_sForeImage);
            return;
        }
    } else if (m_uButtonState & UISTATE_HOT) {
        if (DrawImage(hDC, m_sHotImage)) {
            if (!m_sHotForeImage.empty())
                DrawImage(hDC, m_sHotForeImage);
            else if (!m_sForeImage.empty())
                DrawImage(hDC, m_sForeImage);
            return;
        }
    } else if (IsFocused()) {
        if (DrawImage(hDC, m_sFocusedImage)) {
            if (!m_sForeImage.empty()) DrawImage(hDC, m_sForeImage);
            return;
        }
    }
    DrawImage(hDC, m_sNormalImage);
    // A button can have a hot foreground without a hot image: the background stays normal and only
    // the foreground changes.
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotForeImage.empty())
        DrawImage(hDC, m_sHotForeImage);
    else if (!m_sForeImage.empty())
        DrawImage(hDC, m_sForeImage);
}

void CButtonUI::PaintText(HDC hDC) {
    DWORD color = StateTextColor();
    // With no state colour, or when disabled, the label chooses the colour itself.
    if (!color || !IsEnabled()) {
        CLabelUI::PaintText(hDC);
        return;
    }
    DrawLabelText(hDC, color);
}

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(std::wstring_view name) {
    return name == L"Option" ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetGroup(const CDuiString& group) { m_sGroupName = group; }

namespace {

// What the tree walk carries: the group looked for, the option being selected, which must not be
// collected, and the selected members found.
struct GroupWalk {
    const CDuiString* group;
    COptionUI* except;
    std::vector<COptionUI*> found;
};

// Callback for FindControl. It returns null even for a match, so that the walk goes on through the
// tree and collects instead of stopping at the first hit.
CControlUI* CollectGroup(CControlUI* control, LPVOID data) {
    auto* walk = static_cast<GroupWalk*>(data);
    auto* option = static_cast<COptionUI*>(control->GetInterface(L"Option"));
    if (option && option != walk->except && option->GetGroup() == *walk->group && option->IsSelected())
        walk->found.push_back(option);
    return nullptr;
}

}  // namespace

void COptionUI::Selected(bool selected, bool triggerEvent) {
    // An unchanged state ends here, without a repaint or a notification.
    if (m_bSelected == selected) return;
    // The group is searched from the root, so its members need not share a parent. Before the
    // option belongs to a manager with a root, the others are left as they are.
    if (selected && !m_sGroupName.empty() && m_pManager && m_pManager->GetRoot()) {
        GroupWalk walk{&m_sGroupName, this, {}};
        m_pManager->GetRoot()->FindControl(CollectGroup, &walk, UIFIND_ALL);
        // Deselecting starts only after the walk has finished, because each call may run a
        // handler. The nested calls pass false and so do not search the group again.
        for (auto* other : walk.found) other->Selected(false, triggerEvent);
    }
    m_bSelected = selected;
    if (m_bSelected)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
    // Sent last, when the flag, the state bit and the repaint request already reflect the new
    // selection.
    if (triggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
}

// The click goes out before the selection changes, so a click handler still sees the old state. In
// a group, clicking the selected option leaves it selected; without a group, each click toggles.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    if (!m_sGroupName.empty())
        Selected(true);
    else
        Selected(!m_bSelected);
    return true;
}

void COptionUI::SetSelectedImage(const CDuiString& image) {
    m_sSelectedImage = image;
    Invalidate();
}
void COptionUI::SetSelectedHotImage(const CDuiString& image) {
    m_sSelectedHotImage = image;
    Invalidate();
}

void COptionUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"group")
        SetGroup(value);
    else if (n == L"selected")
        Selected(ParseBool(value), false);
    else if (n == L"selectedimage")
        SetSelectedImage(value);
    else if (n == L"selectedhotimage")
        SetSelectedHotImage(value);
    else if (n == L"selectedforeimage")
        m_sSelectedForeImage = value;
    else if (n == L"selectedtextcolor")
        m_dwSelectedTextColor = ParseColor(value);
    else if (n == L"selectedbkcolor")
        m_dwSelectedBkColor = ParseColor(value);
    else
        CButtonUI::SetAttribute(name, value);
}

DWORD COptionUI::StateBkColor() const {
    // The selected colour outranks hot and pushed, but a disabled option keeps the disabled
    // colour.
    if (m_bSelected && m_dwSelectedBkColor && IsEnabled()) return m_dwSelectedBkColor;
    return CButtonUI::StateBkColor();
}

DWORD COptionUI::StateTextColor() const {
    if (m_bSelected && m_dwSelectedTextColor) return m_dwSelectedTextColor;
    return CButtonUI::StateTextColor();
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        bool drawn = false;
        // Tries the selected hot image, then the selected image; if neither draws, the option is
        // painted like an ordinary button.
        if ((m_uButtonState & UISTATE_HOT) && IsEnabled()) drawn = DrawImage(hDC, m_sSelectedHotImage);
        if (!drawn) drawn = DrawImage(hDC, m_sSelectedImage);
        if (drawn) {
            if (!m_sSelectedForeImage.empty())
                DrawImage(hDC, m_sSelectedForeImage);
            else if (!m_sForeImage.empty())
                DrawImage(hDC, m_sForeImage);
            return;
        }
    }
    CButtonUI::PaintStatusImage(hDC);
}

LPCTSTR CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(std::wstring_view name) {
    return name == L"CheckBox" ? this : COptionUI::GetInterface(name);
}

}  // namespace DuiLib
