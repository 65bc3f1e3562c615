#pragma once
// Push button with per-state images, colours and text colours; sends "click".
#include "duilib/UILabel.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    bool Activate() override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    const CDuiString& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const CDuiString& image);
    void SetHotImage(const CDuiString& image);
    void SetPushedImage(const CDuiString& image);
    void SetFocusedImage(const CDuiString& image);
    void SetDisabledImage(const CDuiString& image);
    void SetHotTextColor(DWORD color) { m_dwHotTextColor = color; }
    void SetPushedTextColor(DWORD color) { m_dwPushedTextColor = color; }
    UINT GetButtonState() const { return m_uButtonState; }

protected:
    // The background colour for the current state; 0 for the control's own.
    virtual DWORD StateBkColor() const;
    virtual DWORD StateTextColor() const;

    UINT m_uButtonState = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwDisabledBkColor = 0;
    DWORD m_dwHotBorderColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sHotForeImage;
    CDuiString m_sPushedImage;
    CDuiString m_sPushedForeImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

// A button with a selected state; options sharing a group name select one another out.
class COptionUI : public CButtonUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    bool Activate() override;
    const CDuiString& GetGroup() const { return m_sGroupName; }
    void SetGroup(const CDuiString& group);
    bool IsSelected() const { return m_bSelected; }
    // Changes the state, sends "selectchanged" unless told not to; in a group the others let go first.
    virtual void Selected(bool selected, bool triggerEvent = true);

    void SetSelectedImage(const CDuiString& image);
    const CDuiString& GetSelectedImage() const { return m_sSelectedImage; }
    void SetSelectedHotImage(const CDuiString& image);
    void SetSelectedTextColor(DWORD color) {
        m_dwSelectedTextColor = color;
        Invalidate();
    }
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    DWORD StateBkColor() const override;
    DWORD StateTextColor() const override;

    bool m_bSelected = false;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedForeImage;
    DWORD m_dwSelectedTextColor = 0;
    DWORD m_dwSelectedBkColor = 0;
};

// An option without a group that toggles on each click.
class CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
};

}  // namespace DuiLib
