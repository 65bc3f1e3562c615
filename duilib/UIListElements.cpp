/*
 * Gives list rows their shared look and behaviour and builds two kinds of row on it, one for text
 * and one for child controls. What the shared handler does not use of a row's events goes on to
 * the owner list, or to the base class when there is none. Selection runs from the row to the
 * owner's SelectItem, while painting reads colours, images and columns back from the owner's
 * TListInfoUI. SetOwner therefore has to come before a row can show the list's background or text.
 */
#include "duilib/UIList.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

namespace DuiLib {

void DrawListRowBackground(HDC hDC, CControlUI* row, IListOwnerUI* owner, int index, bool selected, UINT state,
                           const CDuiString& ownImage) {
    if (!owner) return;
    TListInfoUI* info = owner->GetListInfo();
    CPaintManagerUI* manager = row->GetManager();
    const RECT& rc = row->GetPos();
    // Zero remains for the odd rows of an alternating list: with bAlternateBk set, row 2 takes
    // dwBkColor and row 3 keeps 0, unless a state colour applies first.
    DWORD color = 0;
    if (!row->IsEnabled())
        color = info->dwDisabledBkColor;
    else if (selected)
        color = info->dwSelectedBkColor;
    else if (state & UISTATE_HOT)
        color = info->dwHotBkColor;
    else if (!info->bAlternateBk || index % 2 == 0)
        color = info->dwBkColor;
    CRenderEngine::DrawColor(hDC, rc, color);
    // Stays false when no state applies or DrawImageString returns false, and then the normal
    // image below is used, so a skin without a hot image still shows its row image.
    bool drawn = false;
    if (!row->IsEnabled())
        drawn = CRenderEngine::DrawImageString(hDC, manager, rc, rc, info->sDisabledImage);
    else if (selected)
        drawn = CRenderEngine::DrawImageString(hDC, manager, rc, rc, info->sSelectedImage);
    else if (state & UISTATE_HOT)
        drawn = CRenderEngine::DrawImageString(hDC, manager, rc, rc, info->sHotImage);
    if (!drawn) {
        if (!ownImage.empty()) {
            if (!info->bAlternateBk || index % 2 == 0) CRenderEngine::DrawImageString(hDC, manager, rc, rc, ownImage);
        } else {
            CRenderEngine::DrawImageString(hDC, manager, rc, rc, info->sBkImage);
        }
    }
    if (info->dwLineColor) {
        // The bottom edge is exclusive, so the line sits on the row's last pixel line: a row from
        // 40 to 70 gets it at y 69.
        RECT line{rc.left, rc.bottom - 1, rc.right, rc.bottom - 1};
        CRenderEngine::DrawLine(hDC, line, 1, info->dwLineColor);
    }
}

DWORD ListRowTextColor(const TListInfoUI& info, bool enabled, bool selected, UINT state) {
    if (!enabled) return info.dwDisabledTextColor;
    if (selected) return info.dwSelectedTextColor;
    if (state & UISTATE_HOT) return info.dwHotTextColor;
    return info.dwTextColor;
}

// A disabled row refuses both selecting and deselecting. Asking for the state the row already has
// counts as success without telling the owner or repainting.
bool SelectListRow(CControlUI* row, IListOwnerUI* owner, int index, bool& selected, bool select) {
    if (!row->IsEnabled()) return false;
    if (select == selected) return true;
    // Set before the owner is called, so that an owner calling Select(true) back on this row stops
    // at the check above instead of recursing.
    selected = select;
    CControlRef alive(row);
    if (select && owner) owner->SelectItem(index);
    if (alive) row->Invalidate();
    return true;
}

// The return value decides who sees the event next: true ends it here, false lets the row's
// DoEvent pass it to the owner list. Mouse presses are used up even on a disabled row, so they
// don't reach the list.
bool HandleListRowEvent(CControlUI* row, IListOwnerUI* owner, UINT& state, TEventUI& event, bool& selected, int index) {
    CPaintManagerUI* manager = row->GetManager();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (row->IsEnabled()) {
                CControlRef alive(row);
                // The click is announced before the selection changes, so a listener still sees
                // the row's old state; it may also remove the row, and then nothing is selected.
                if (manager) manager->SendNotify(row, DUI_MSGTYPE_ITEMCLICK, event.wParam, event.lParam);
                if (alive) SelectListRow(row, owner, index, selected, true);
            }
            return true;
        case UIEVENT_DBLCLICK:
            if (row->IsEnabled()) row->Activate();
            return true;
        case UIEVENT_KEYDOWN:
            if (row->IsEnabled() && event.chKey == VK_RETURN) {
                row->Activate();
                return true;
            }
            return false;
        case UIEVENT_MOUSEENTER:
            if (row->IsEnabled()) {
                state |= UISTATE_HOT;
                row->Invalidate();
            }
            return true;
        case UIEVENT_MOUSELEAVE:
            if (state & UISTATE_HOT) {
                state &= ~UISTATE_HOT;
                row->Invalidate();
            }
            return true;
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
            return true;
        default:
            return false;
    }
}

namespace {

// The interface comes back as an untyped pointer, so the owner's GetInterface must hand out
// exactly an IListOwnerUI pointer under this name for the cast to be valid. A null owner, or one
// without the interface, leaves the row unattached.
void AttachOwner(CControlUI* owner, IListOwnerUI*& slot) {
    slot = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(L"IListOwner")) : nullptr;
}

}  // namespace

LPCTSTR CListElementUI::GetClass() const { return L"ListElementUI"; }

LPVOID CListElementUI::GetInterface(std::wstring_view name) {
    if (name == L"ListItem") return static_cast<IListItemUI*>(this);
    if (name == L"ListElement") return this;
    return CControlUI::GetInterface(name);
}

UINT CListElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void CListElementUI::SetOwner(CControlUI* owner) { AttachOwner(owner, m_pOwner); }

bool CListElementUI::Select(bool select) { return SelectListRow(this, m_pOwner, m_iIndex, m_bSelected, select); }

bool CListElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListElementUI::SetVisible(bool visible) {
    // A hidden row is no selection; the list is told first, as hiding may end a focus.
    CControlRef alive(this);
    if (!visible && m_bSelected) {
        // Cleared first, so a Select(false) coming back from the owner finds nothing left to
        // change.
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
    if (alive) CControlUI::SetVisible(visible);
}

void CListElementUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    // Drops the hot flag; entering the row is ignored while it is disabled, so the flag returns
    // only after it is enabled and entered again.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CListElementUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (HandleListRowEvent(this, m_pOwner, m_uButtonState, event, m_bSelected, m_iIndex)) return;
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"selected")
        Select();
    else
        CControlUI::SetAttribute(name, value);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT&) {
    DrawListRowBackground(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, m_sBkImage);
}

LPCTSTR CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

LPVOID CListLabelElementUI::GetInterface(std::wstring_view name) {
    return name == L"ListLabelElement" ? this : CListElementUI::GetInterface(name);
}

SIZE CListLabelElementUI::EstimateSize(SIZE available) {
    // A fixed height wins over measuring. Otherwise an empty row is measured with sample text so
    // it keeps a line's height: text 18 high with paddings of 2 and 2 gives 18 + 2 + 2 + 8 = 30.
    if (m_cxyFixed.cy > 0 || !m_pOwner) return m_cxyFixed;
    TListInfoUI* info = m_pOwner->GetListInfo();
    SIZE text = CRenderEngine::GetTextSize(m_pManager, m_sText.empty() ? CDuiString(L"Ag") : m_sText, info->nFont,
                                           info->uTextStyle, info->bShowHtml);
    (void)available;
    return {m_cxyFixed.cx, text.cy + info->rcTextPadding.top + info->rcTextPadding.bottom + 8};
}

void CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, rcPaint, m_rcItem)) return;
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
    PaintBorder(hDC);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    const DWORD color = ListRowTextColor(*info, IsEnabled(), m_bSelected, m_uButtonState);
    // Rows sit in the list's body, so the list itself is two levels up; without a list there is no
    // callback and the row shows its own text.
    CControlUI* listControl = m_pParent ? m_pParent->GetParent() : nullptr;
    auto* list = listControl ? static_cast<IListUI*>(listControl->GetInterface(L"IList")) : nullptr;
    IListCallbackUI* callback = list ? list->GetTextCallback() : nullptr;
    auto drawCell = [&](RECT rc, const CDuiString& text) {
        rc.left += info->rcTextPadding.left;
        rc.right -= info->rcTextPadding.right;
        rc.top += info->rcTextPadding.top;
        rc.bottom -= info->rcTextPadding.bottom;
        if (info->bShowHtml)
            CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
        else
            CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
    };
    // Cells take their sides from the header's columns and their top and bottom from the row: a
    // column from 100 to 250 in a row from 40 to 70 is drawn in 100, 40, 250, 70. The row's own
    // text is then unused.
    if (callback && info->nColumns > 0) {
        for (int i = 0; i < info->nColumns; ++i) {
            RECT rc{info->rcColumn[i].left, rcItem.top, info->rcColumn[i].right, rcItem.bottom};
            drawCell(rc, callback->GetItemText(listControl, m_iIndex, i));
        }
        return;
    }
    drawCell(rcItem, m_sText);
}

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(std::wstring_view name) {
    if (name == L"ListItem") return static_cast<IListItemUI*>(this);
    if (name == L"ListContainerElement") return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

UINT CListContainerElementUI::GetControlFlags() const { return UIFLAG_WANTRETURN; }

void CListContainerElementUI::SetOwner(CControlUI* owner) { AttachOwner(owner, m_pOwner); }

bool CListContainerElementUI::Select(bool select) {
    return SelectListRow(this, m_pOwner, m_iIndex, m_bSelected, select);
}

bool CListContainerElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::SetVisible(bool visible) {
    // A hidden row is no selection; the list is told first, as hiding may end a focus.
    CControlRef alive(this);
    if (!visible && m_bSelected) {
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
    if (alive) CHorizontalLayoutUI::SetVisible(visible);
}

void CListContainerElementUI::SetEnabled(bool enable) {
    CHorizontalLayoutUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = 0;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    // These two skip the row handler, the owner and the layout base, and go straight to the basic
    // control handling.
    if (event.Type == UIEVENT_TIMER || event.Type == UIEVENT_CONTEXTMENU) {
        CControlUI::DoEvent(event);
        return;
    }
    if (HandleListRowEvent(this, m_pOwner, m_uButtonState, event, m_bSelected, m_iIndex)) return;
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"selected")
        Select();
    else
        CHorizontalLayoutUI::SetAttribute(name, value);
}

// Stands in for the whole row background, state images and separator line included; the image
// painters of this class are empty so that nothing is drawn over it twice.
void CListContainerElementUI::PaintBkColor(HDC hDC) {
    if (!m_pOwner) {
        CHorizontalLayoutUI::PaintBkColor(hDC);
        return;
    }
    DrawListRowBackground(hDC, this, m_pOwner, m_iIndex, m_bSelected, m_uButtonState, m_sBkImage);
}

}  // namespace DuiLib
