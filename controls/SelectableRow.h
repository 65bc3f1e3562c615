#pragma once
// What the rows of both file lists share: selection through the owner's selection model, hot
// state, activation and the list's row background.
#include "duilib/UIList.h"

namespace DuiLib {

class CListSelection;

class CSelectableRowUI : public CContainerUI {
public:
    // A right press selects the row like a left one, so that a context menu opened over an
    // unselected row acts on that row.
    explicit CSelectableRowUI(const wchar_t* ownerInterface) : m_sOwnerInterface(ownerInterface) {}

    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }
    int GetRowIndex() const { return m_iIndex; }
    void SetRowIndex(int index) { m_iIndex = index; }
    bool IsRowSelected() const { return m_bSelected; }
    bool SelectRow(bool select);
    // `owner` answers "ListSelection" with its selection model and the owner interface given at
    // construction with its IListOwnerUI.
    virtual void SetRowOwner(CControlUI* owner);
    IListOwnerUI* GetRowOwner() const { return m_pOwner; }

    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintBkImage(HDC) override {}
    void PaintStatusImage(HDC) override {}

private:
    const wchar_t* m_sOwnerInterface;
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
    CListSelection* m_pSelection = nullptr;
};

}  // namespace DuiLib
