/*
 * Gives a list row its selection behaviour by linking it to the owner list and that list's shared
 * selection model. Presses go to the selection model first, then to the common row handling, and
 * what is left goes to the owner. Calls into the list can destroy the row, so a guard reference is
 * checked before members are used again.
 */
#include "controls/SelectableRow.h"

#include "controls/ListSelection.h"
#include "duilib/UIManager.h"

namespace DuiLib {

LPVOID CSelectableRowUI::GetInterface(std::wstring_view name) {
    if (name == L"SelectableRow") return this;
    return CContainerUI::GetInterface(name);
}

// Both links are looked up by interface name and become null without an owner, so every use tests
// them first.
void CSelectableRowUI::SetRowOwner(CControlUI* owner) {
    m_pOwner = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(m_sOwnerInterface)) : nullptr;
    m_pSelection = owner ? static_cast<CListSelection*>(owner->GetInterface(L"ListSelection")) : nullptr;
}

bool CSelectableRowUI::SelectRow(bool select) {
    const bool wasSelected = m_bSelected;
    CControlRef alive(this);
    const bool done = SelectListRow(this, m_pOwner, m_iIndex, m_bSelected, select);
    // Sent only for a real change from selected to unselected, hence the state saved before the
    // call.
    if (done && wasSelected && !select && alive && m_pSelection) m_pSelection->NotifyDeselected();
    return done;
}

bool CSelectableRowUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CSelectableRowUI::SetVisible(bool visible) {
    // A hidden row is no selection; the list is told first, as hiding may end a focus.
    CControlRef alive(this);
    if (!visible && m_bSelected) {
        // Cleared before the list is told, so the row already counts as unselected while
        // SelectItem runs.
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
    if (alive) CContainerUI::SetVisible(visible);
}

void CSelectableRowUI::SetEnabled(bool enable) {
    CContainerUI::SetEnabled(enable);
    // A disabled row must not keep a hover or pressed state from before.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CSelectableRowUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    const bool press = event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_RBUTTONDOWN;
    if (press && IsEnabled() && m_pSelection) {
        CControlRef alive(this);
        // True means a Ctrl or Shift press was fully handled; a plain press goes on to the row
        // handling below, which selects the row.
        if (m_pSelection->HandleRowPress(this, event.wKeyState)) {
            if (alive) Invalidate();
            return;
        }
        if (!alive) return;
    }
    if (HandleListRowEvent(this, m_pOwner, m_uButtonState, event, m_bSelected, m_iIndex)) return;
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CContainerUI::DoEvent(event);
}

void CSelectableRowUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"selected")
        SelectRow(true);
    else
        CContainerUI::SetAttribute(name, value);
}

void CSelectableRowUI::PaintBkColor(HDC hDC) {
    DrawListRowBackground(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, m_sBkImage);
}

}  // namespace DuiLib
