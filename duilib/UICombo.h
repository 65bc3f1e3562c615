/*
 * Joins container storage with the list-owner role, so the items are ordinary children of the
 * combo while it answers for their shared list settings and the current selection. The popup
 * widget itself serves as the open or closed state, so no separate flag has to be kept in step
 * with it.
 */
#pragma once
// A drop-down choice: the items are list elements shown in a popup below the control.
#include "duilib/UIList.h"

#include <QPointer>

class QWidget;

namespace DuiLib {

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    CDuiString GetText() const override;
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false) override;
    bool AddAt(CControlUI* control, int index) override;
    // Using the count as the index appends, so both ways of adding an item pass through AddAt.
    bool Add(CControlUI* control) override { return AddAt(control, GetCount()); }
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    bool Activate() override;
    // Opens the drop-down list; it closes on a choice, Escape or a click elsewhere.
    void ShowDropDown();
    void CloseDropDown();
    bool IsDroppedDown() const { return !m_drop.isNull(); }
    SIZE GetDropBoxSize() const { return m_szDropBox; }

    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void Move(SIZE offset, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

private:
    void RenumberItems(int from);

    TListInfoUI m_ListInfo;
    // Starts at -1, which no item index can equal, so a new combo has no selection.
    int m_iCurSel = -1;
    UINT m_uButtonState = 0;
    RECT m_rcTextPadding{8, 0, 24, 0};
    SIZE m_szDropBox{0, 200};
    CDuiString m_sNormalImage, m_sHotImage, m_sPushedImage, m_sFocusedImage, m_sDisabledImage;
    DWORD m_dwTextColor = 0;
    DWORD m_dwArrowColor = 0xFF5A5A5A;
    int m_iFont = -1;
    // QPointer turns null by itself when the widget is destroyed, so IsDroppedDown is right even
    // if Qt deletes the popup.
    QPointer<QWidget> m_drop;
};

}  // namespace DuiLib
