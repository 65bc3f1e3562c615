/*
 * Holds the text settings of a label, reports the size it wants and paints its text. SetAttribute
 * converts skin strings into flags and values, mostly through the setters, which store the value
 * and then ask for a repaint or a new parent layout. The parent's layout calls EstimateSize, while
 * PaintText picks the colour and hands it to DrawLabelText for the drawing. CTextUI adds only its
 * own class and interface names.
 */
#include "duilib/UILabel.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

namespace DuiLib {

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

// The result is an untyped pointer to CLabelUI, so the caller must cast it back to exactly that
// type. Unmatched names go on to the base class.
LPVOID CLabelUI::GetInterface(std::wstring_view name) {
    return name == L"Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style) {
    m_uTextStyle = style;
    Invalidate();
}
void CLabelUI::SetTextColor(DWORD color) {
    m_dwTextColor = color;
    Invalidate();
}
void CLabelUI::SetDisabledTextColor(DWORD color) {
    m_dwDisabledTextColor = color;
    Invalidate();
}
void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
void CLabelUI::SetShowHtml(bool showHtml) {
    m_bShowHtml = showHtml;
    Invalidate();
}
// The flag changes what EstimateSize returns, so the parent has to lay out again; a repaint alone
// would keep the old width.
void CLabelUI::SetAutoCalcWidth(bool autoCalc) {
    m_bAutoCalcWidth = autoCalc;
    NeedParentUpdate();
}

void CLabelUI::SetText(const CDuiString& text) {
    // Setting the same text again costs neither a repaint nor a layout pass.
    if (text == m_sText) return;
    CControlUI::SetText(text);
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

// Starts from the fixed size and, with automatic width on, replaces only the width. Example: text
// 80 wide with padding 4 left and 6 right gives 90; the height stays as fixed. LayoutLinear reads
// a size of 0 along its main axis as a wish to share the free space.
SIZE CLabelUI::EstimateSize(SIZE available) {
    SIZE sz = m_cxyFixed;
    if (m_bAutoCalcWidth) {
        SIZE text = CRenderEngine::GetTextSize(m_pManager, m_sText, m_iFont, m_uTextStyle, m_bShowHtml);
        sz.cx = text.cx + m_rcTextPadding.left + m_rcTextPadding.right;
    }
    (void)available;
    return sz;
}

void CLabelUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"align") {
        // DT_LEFT and DT_TOP are zero, so left or top alignment is simply what remains once the
        // other flags are cleared. That is why neither word sets a flag.
        m_uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (value.find(L"center") != std::wstring::npos)
            m_uTextStyle |= DT_CENTER;
        else if (value.find(L"right") != std::wstring::npos)
            m_uTextStyle |= DT_RIGHT;
        // The value may also carry a vertical word: "right bottom" sets DT_RIGHT and DT_BOTTOM.
        // Here "center" affects the horizontal direction only.
        if (value.find(L"top") != std::wstring::npos) m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (value.find(L"bottom") != std::wstring::npos) m_uTextStyle = (m_uTextStyle & ~DT_VCENTER) | DT_BOTTOM;
        Invalidate();
    } else if (n == L"valign") {
        // Any value without "center" or "bottom" ends up as top alignment.
        m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
        if (value.find(L"center") != std::wstring::npos)
            m_uTextStyle |= DT_VCENTER;
        else if (value.find(L"bottom") != std::wstring::npos)
            m_uTextStyle |= DT_BOTTOM;
        Invalidate();
    } else if (n == L"endellipsis") {
        SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS) : (m_uTextStyle & ~DT_END_ELLIPSIS));
    } else if (n == L"singleline") {
        // DT_SINGLELINE and DT_WORDBREAK are switched as a pair, one on and the other off. The
        // "wordbreak" and "multiline" branch below makes the same switch with the meaning
        // reversed.
        SetTextStyle(ParseBool(value) ? ((m_uTextStyle | DT_SINGLELINE) & ~DT_WORDBREAK)
                                      : ((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK));
    } else if (n == L"wordbreak" || n == L"multiline") {
        SetTextStyle(ParseBool(value) ? ((m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK)
                                      : ((m_uTextStyle | DT_SINGLELINE) & ~DT_WORDBREAK));
    } else if (n == L"font")
        SetFont(ParseInt(value));
    else if (n == L"textcolor")
        SetTextColor(ParseColor(value));
    else if (n == L"disabledtextcolor")
        SetDisabledTextColor(ParseColor(value));
    else if (n == L"textpadding")
        SetTextPadding(ParseRect(value));
    else if (n == L"showhtml")
        SetShowHtml(ParseBool(value));
    else if (n == L"autocalcwidth")
        SetAutoCalcWidth(ParseBool(value));
    else
        CControlUI::SetAttribute(name, value);
}

void CLabelUI::DrawLabelText(HDC hDC, DWORD color) {
    if (m_sText.empty()) return;
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    rc.top += m_rcTextPadding.top;
    rc.bottom -= m_rcTextPadding.bottom;
    if (m_bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

void CLabelUI::PaintText(HDC hDC) {
    // A colour of 0 means "not set", so 0 can't be chosen as a text colour. The order is own
    // colour, then the manager's default, then a constant for a label that has no manager yet.
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    // A disabled label drops the colour chosen above, even one set explicitly, and goes through
    // the same three steps with the disabled colours.
    if (!IsEnabled())
        color = m_dwDisabledTextColor ? m_dwDisabledTextColor
                                      : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    DrawLabelText(hDC, color);
}

LPCTSTR CTextUI::GetClass() const { return L"TextUI"; }

// A CTextUI answers to "Text" and, through the base class, to "Label" as well.
LPVOID CTextUI::GetInterface(std::wstring_view name) { return name == L"Text" ? this : CLabelUI::GetInterface(name); }

}  // namespace DuiLib
