#pragma once
// The selection model both file lists share: single or multiple selection, Ctrl toggles, Shift
// ranges, a rubber band over the empty area, keys and wheel. The rows live in `body`; `list` is
// the control that sends the notifications and scrolls.
#include "duilib/UIContainer.h"
#include "duilib/UIEvent.h"

#include <string>
#include <vector>

namespace DuiLib {

class CSelectableRowUI;

class CListSelection {
public:
    // `itemInterface` is the name a selectable row answers; `deselectNotifiesAlways` makes a
    // deselection send "selectchanged" even with single selection.
    CListSelection(CContainerUI* list, CContainerUI* body, std::wstring itemInterface, bool deselectNotifiesAlways);

    bool IsMultiSelect() const { return m_bMultiSelect; }
    void SetMultiSelect(bool multi) { m_bMultiSelect = multi; }
    bool IsScrollSelect() const { return m_bScrollSelect; }
    void SetScrollSelect(bool scrollSelect) { m_bScrollSelect = scrollSelect; }
    DWORD GetSelectRectColor() const { return m_dwSelectRectColor; }
    void SetSelectRectColor(DWORD color) { m_dwSelectRectColor = color; }
    bool IsBandDragging() const { return m_bBandDragging; }

    int GetCurSel() const { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus);
    int FindSelectable(int index, bool forward) const;
    // The selected rows in row order; rebuilt on each call.
    std::vector<CControlUI*>& GetSelectedItems();
    void EnsureVisible(int index);

    // Rows in the body: owner, numbering and the current selection follow insertions and removals.
    bool AddAt(CControlUI* control, int index);
    bool RemoveAt(int index, bool doNotDestroy);
    bool SetItemIndex(CControlUI* control, int index);
    void RemoveAll();

    // A press on an enabled row. Ctrl toggles and Shift selects a range here (true: handled);
    // a plain press leaves only the clicked row to be selected by the row (false).
    bool HandleRowPress(CSelectableRowUI* row, WPARAM keyState);
    void NotifyDeselected();

    // Keys, wheel and the rubber band of the list; true when used.
    bool HandleListEvent(TEventUI& event);
    // The band, translucent in the select rectangle colour, over the rows.
    void PaintBand(HDC hDC) const;

private:
    CSelectableRowUI* RowAt(int index) const;
    bool IsSelectable(int index) const;
    void DeselectAll();
    void Renumber(int from);
    void SelectRange(int anchor, int index);
    void UpdateBand(POINT pointer);
    void Notify(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Many rows changing at once (ranges, bands, clearing): no scrolling to each row and one
    // "selectchanged" at the end instead of one per row.
    class Batch;

    CContainerUI* m_pList;
    CContainerUI* m_pBody;
    std::wstring m_sItemInterface;
    bool m_bDeselectNotifiesAlways;
    bool m_bScrollSelect = false;
    bool m_bMultiSelect = false;
    bool m_bShiftRange = false;
    bool m_bCtrlToggle = false;
    bool m_bBandDragging = false;
    POINT m_ptBandAnchor;
    RECT m_rcBand;
    DWORD m_dwSelectRectColor = 0xFFC1E3FF;
    int m_iCurSel = -1;
    bool m_bBatch = false;
    bool m_bBatchChanged = false;
    std::vector<CControlUI*> m_selected;
};

}  // namespace DuiLib
