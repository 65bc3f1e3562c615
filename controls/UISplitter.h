#pragma once
// A bar the user drags to resize the two controls beside it: "v" is a vertical bar dragged
// sideways, "h" a horizontal one dragged up and down. The bar keeps "atlastlength" pixels away
// from its parent's edges; "fixedcontrol" 1 gives control 1 the fixed size, any other value
// control 2.
#include "duilib/UIControl.h"

namespace DuiLib {

class CSplitterUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DoEvent(TEventUI& event) override;

    bool IsVertical() const;
    bool IsDragging() const { return m_dragging; }

private:
    // The bar's rectangle widened by 10 pixels on both sides across its direction.
    RECT GripArea() const;
    void DragTo(POINT point);
    void FitNeighbours();

    CDuiString m_type = L"v";
    int m_atLeastLength = 10;
    CDuiString m_controlName1;
    CDuiString m_controlName2;
    int m_fixedControl = 1;
    bool m_dragging = false;
    POINT m_lastPoint;
};

}  // namespace DuiLib
