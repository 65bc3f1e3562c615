#pragma once
// The base of every control: geometry, appearance, state and the paint stages.
#include "duilib/UIEvent.h"

namespace DuiLib {

class CPaintManagerUI;

using FINDCONTROLPROC = CControlUI* (*)(CControlUI*, LPVOID);

// Relative placement of a floating control: how far it moves and grows, in percent of the
// parent's change of size.
struct TRelativePosUI {
    bool bRelative = false;
    SIZE szParent;
    int nMoveXPercent = 0;
    int nMoveYPercent = 0;
    int nZoomXPercent = 0;
    int nZoomYPercent = 0;
};

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();

    virtual CDuiString GetName() const;
    virtual void SetName(const CDuiString& name);
    virtual LPCTSTR GetClass() const;
    virtual LPVOID GetInterface(std::wstring_view name);
    virtual UINT GetControlFlags() const;

    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;

    // Text and tool tip.
    virtual CDuiString GetText() const;
    virtual void SetText(const CDuiString& text);
    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(const CDuiString& text);
    const CDuiString& GetUserData() const { return m_sUserData; }
    void SetUserData(const CDuiString& data) { m_sUserData = data; }
    std::uintptr_t GetTag() const { return m_pTag; }
    void SetTag(std::uintptr_t tag) { m_pTag = tag; }

    // Appearance.
    DWORD GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(DWORD color);
    DWORD GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(DWORD color);
    const CDuiString& GetBkImage() const { return m_sBkImage; }
    void SetBkImage(const CDuiString& image);
    const CDuiString& GetForeImage() const { return m_sForeImage; }
    void SetForeImage(const CDuiString& image);
    DWORD GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(DWORD color);
    DWORD GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(DWORD color);
    int GetBorderSize() const { return m_nBorderSize; }
    void SetBorderSize(int size);
    SIZE GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(SIZE round);
    bool DrawImage(HDC hDC, const CDuiString& image, const RECT* rcDest = nullptr);

    // Position and size.
    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    virtual void Move(SIZE offset, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.Width(); }
    int GetHeight() const { return m_rcItem.Height(); }
    int GetX() const { return m_rcItem.left; }
    int GetY() const { return m_rcItem.top; }
    virtual RECT GetPadding() const { return m_rcPadding; }
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const { return m_cXY; }
    virtual void SetFixedXY(SIZE xy);
    virtual int GetFixedWidth() const { return m_cxyFixed.cx; }
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const { return m_cxyFixed.cy; }
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const { return m_cxyMin.cx; }
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const { return m_cxyMax.cx; }
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const { return m_cxyMin.cy; }
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const { return m_cxyMax.cy; }
    virtual void SetMaxHeight(int cy);
    virtual TRelativePosUI GetRelativePos() const { return m_tRelativePos; }
    virtual void SetRelativePos(SIZE move, SIZE zoom);
    virtual void SetRelativeParentSize(SIZE size) { m_tRelativePos.szParent = size; }
    virtual bool IsFloat() const { return m_bFloat; }
    virtual void SetFloat(bool isFloat = true);
    // Preferred size within the available space; 0 in a dimension means "stretch".
    virtual SIZE EstimateSize(SIZE available);

    // State.
    virtual bool IsVisible() const;
    virtual void SetVisible(bool visible = true);
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enable = true);
    virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
    virtual void SetMouseEnabled(bool enable = true);
    virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    virtual void SetKeyboardEnabled(bool enable = true);
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    virtual bool IsContextMenuUsed() const { return m_bMenuUsed; }
    virtual void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
    virtual void SetAttribute(const CDuiString& name, const CDuiString& value);
    CControlUI* ApplyAttributeList(const CDuiString& list);

    virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);

    void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void NeedParentUpdate();

    virtual void Init();
    virtual void DoInit() {}

    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // Painting: DoPaint runs the stages in order; each may be overridden on its own.
    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);

protected:
    // Called when the control's own or inherited visibility changed (containers pass it on).
    virtual void OnVisibleChanged() {}
    // A hidden control gives up the focus, also when it lies inside it.
    void DropFocusIfHidden();
    // A control that does not take the mouse passes the event on to its parent (a row's parent
    // hands it to the list); its own timers and keys stay with it. True when passed on.
    bool ForwardIfMouseDisabled(TEventUI& event);
    // Keeps the hot bit of a state word on mouse enter and leave and, when a shape is given,
    // sets the pointer over an enabled control; true when the event was one of those.
    bool HandleHoverEvent(const TEventUI& event, UINT& state, int cursorShape = -1);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sName;
    bool m_bUpdateNeeded = true;
    bool m_bMenuUsed = false;
    RECT m_rcItem;
    RECT m_rcPadding;
    SIZE m_cXY;
    SIZE m_cxyFixed;
    SIZE m_cxyMin;
    SIZE m_cxyMax{9999, 9999};
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;
    TRelativePosUI m_tRelativePos;

    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sUserData;
    std::uintptr_t m_pTag = 0;

    DWORD m_dwBackColor = 0;
    DWORD m_dwBackColor2 = 0;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound;
    CDuiString m_sBkImage;
    CDuiString m_sForeImage;
    RECT m_rcPaint;
};

}  // namespace DuiLib
