/*
 * Paints a label with a bar whose length follows a value between two limits. The setters store
 * what they are given and request a repaint; GetFillRect does the clamping and scaling when asked,
 * so limits and value can be set in any order. PaintStatusImage then draws colour and image into
 * that rectangle.
 */
#include "duilib/UIProgress.h"

#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

namespace DuiLib {

CProgressUI::CProgressUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER; }

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(std::wstring_view name) {
    return name == L"Progress" ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
    m_bHorizontal = horizontal;
    Invalidate();
}
void CProgressUI::SetMinValue(int min) {
    m_nMin = min;
    Invalidate();
}
void CProgressUI::SetMaxValue(int max) {
    m_nMax = max;
    Invalidate();
}

// The raw value is kept, so one above the current maximum takes effect once the maximum is raised.
void CProgressUI::SetValue(int value) {
    if (value == m_nValue) return;
    m_nValue = value;
    Invalidate();
}

RECT CProgressUI::GetFillRect() const {
    RECT rc = m_rcItem;
    // An empty or reversed range gives a zero-width rectangle and avoids dividing by zero below.
    if (m_nMax <= m_nMin) return {rc.left, rc.top, rc.left, rc.bottom};
    long long value = std::clamp(m_nValue, m_nMin, m_nMax) - m_nMin;
    long long range = static_cast<long long>(m_nMax) - m_nMin;
    // A horizontal bar grows rightwards, a vertical one upwards from the bottom. For 0 to 100,
    // value 25 and width 200, the right edge is left + 50.
    if (m_bHorizontal)
        rc.right = rc.left + static_cast<int>(rc.Width() * value / range);
    else
        rc.top = rc.bottom - static_cast<int>(rc.Height() * value / range);
    return rc;
}

void CProgressUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"hor")
        SetHorizontal(ParseBool(value));
    else if (n == L"min")
        SetMinValue(ParseInt(value));
    else if (n == L"max")
        SetMaxValue(ParseInt(value));
    else if (n == L"value")
        SetValue(ParseInt(value));
    else if (n == L"forecolor")
        m_dwForeColor = ParseColor(value);
    else
        CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    RECT fill = GetFillRect();
    if (fill.IsEmpty()) return;
    if (m_dwForeColor) {
        bool rounded = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
        if (rounded)
            CRenderEngine::DrawRoundColor(hDC, fill, m_cxyBorderRound, m_dwForeColor);
        else
            CRenderEngine::DrawColor(hDC, fill, m_dwForeColor);
    }
    // The image is drawn after the colour and so lies on top of it.
    if (!m_sForeImage.empty()) DrawImage(hDC, m_sForeImage, &fill);
}

}  // namespace DuiLib
