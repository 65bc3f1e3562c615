/*
 * Declares a scroll bar control that keeps a position between 0 and a range and shows it as a
 * thumb. It holds a plain pointer to the container it scrolls, and drags or track clicks are sent
 * there. The setters only update the bar itself, so a container can report its position back
 * without starting another scroll.
 */
#pragma once
// A thin self-drawn scroll bar owned by a container.
#include "duilib/UIControl.h"

namespace DuiLib {

class CContainerUI;

class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    CContainerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(CContainerUI* owner) { m_pOwner = owner; }
    bool IsHorizontal() const { return m_bHorizontal; }
    void SetHorizontal(bool horizontal);
    int GetScrollRange() const { return m_nRange; }
    void SetScrollRange(int range);
    int GetScrollPos() const { return m_nScrollPos; }
    void SetScrollPos(int pos);
    int GetLineSize() const { return m_nLineSize; }
    void SetLineSize(int size) { m_nLineSize = size; }
    int GetThickness() const { return m_nThickness; }
    // The thumb's rectangle in window coordinates; empty when nothing scrolls.
    RECT GetThumbRect() const;

    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    void ScrollOwnerTo(int pos);

    // May be null; the bar then moves its own position instead.
    CContainerUI* m_pOwner = nullptr;
    bool m_bHorizontal = false;
    // The largest scroll position; 0 means there is nothing to scroll and no thumb.
    int m_nRange = 0;
    int m_nScrollPos = 0;
    int m_nLineSize = 20;
    int m_nThickness = 10;
    DWORD m_dwThumbColor = 0xFFC9CDD4;
    DWORD m_dwThumbHotColor = 0xFFA9AEB8;
    DWORD m_dwTrackColor = 0;
    bool m_bHot = false;
    bool m_bDragging = false;
    // This and m_nDragStartPos are set on the press and mean something only while m_bDragging is
    // true.
    POINT m_ptDragStart;
    int m_nDragStartPos = 0;
};

}  // namespace DuiLib
