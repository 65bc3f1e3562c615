#pragma once
// Static text: alignment, padding, colours, font, end ellipsis and optional markup.
#include "duilib/UIControl.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(UINT style);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(DWORD color);
    int GetFont() const { return m_iFont; }
    void SetFont(int index);
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool showHtml = true);
    bool GetAutoCalcWidth() const { return m_bAutoCalcWidth; }
    void SetAutoCalcWidth(bool autoCalc);

    SIZE EstimateSize(SIZE available) override;
    void SetText(const CDuiString& text) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintText(HDC hDC) override;

protected:
    // Draws the control's text in the given colour inside its padded rectangle.
    void DrawLabelText(HDC hDC, DWORD color);

    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding;
    bool m_bShowHtml = false;
    bool m_bAutoCalcWidth = false;
};

// A label that is part of the caption band's clickable set (links, hints).
class CTextUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
};

}  // namespace DuiLib
