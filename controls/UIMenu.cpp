/*
 * Builds popup menus from list rows: measures and paints the items, opens nested items as a
 * submenu and closes menus after a choice. Nested items stay hidden inside their owner item until
 * OpenSubmenu shows them and hands the item to a new CMenuWnd. m_pWindow marks a submenu as open;
 * it blocks a second one and is cleared by SubmenuDestroyed. Items don't close windows themselves
 * but broadcast through the ContextMenuObserver: one message for everything below a window,
 * another for all menus.
 */
#include "controls/UIMenu.h"

#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace DuiLib {

namespace {

// Accepts null, so the callers below need no check of their own.
bool IsMenuElement(CControlUI* control) { return control && control->GetInterface(kMenuElementInterface); }

SIZE AddInset(SIZE size, const RECT& inset) {
    return {size.cx + inset.left + inset.right, size.cy + inset.top + inset.bottom};
}

}  // namespace

CMenuUI::CMenuUI() { GetHeader()->SetVisible(false); }

LPVOID CMenuUI::GetInterface(std::wstring_view name) {
    if (name == kMenuInterface) return this;
    return CListUI::GetInterface(name);
}

bool CMenuUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CMenuUI::AddAt(CControlUI* control, int index) {
    auto* item =
        static_cast<CMenuElementUI*>(IsMenuElement(control) ? control->GetInterface(kMenuElementInterface) : nullptr);
    if (!item || !CListUI::AddAt(control, index)) return false;
    // Hidden nested items are left out of MeasureItem, so a closed submenu adds nothing to the
    // size of its owner's row.
    item->SetSubmenuItemsVisible(false);
    return true;
}

bool CMenuUI::Remove(CControlUI* control, bool doNotDestroy) {
    return IsMenuElement(control) && CListUI::Remove(control, doNotDestroy);
}

bool CMenuUI::SetItemIndex(CControlUI* control, int index) {
    return IsMenuElement(control) && CListUI::SetItemIndex(control, index);
}

int CMenuUI::GetItemIndex(CControlUI* control) const {
    return IsMenuElement(control) ? CListUI::GetItemIndex(control) : -1;
}

SIZE CMenuUI::EstimateSize(SIZE available) {
    SIZE total;
    for (int i = 0; i < GetCount(); ++i) {
        // The cast relies on AddAt refusing everything but menu elements.
        auto* item = static_cast<CMenuElementUI*>(GetItemAt(i));
        if (!item->IsVisible()) continue;
        // MeasureItem is used because the item's EstimateSize reports a width of 0. Items of 80x24
        // and 120x24 make a menu of 120x48 plus the inset.
        SIZE size = item->MeasureItem(available);
        total.cy += size.cy;
        total.cx = std::max(total.cx, size.cx);
    }
    return AddInset(total, GetInset());
}

CMenuElementUI::~CMenuElementUI() {
    // The submenu window was opened for this item, so it has to learn that its owner is gone.
    if (m_pWindow) m_pWindow->OwnerItemGone();
}

LPVOID CMenuElementUI::GetInterface(std::wstring_view name) {
    if (name == kMenuElementInterface) return this;
    return CListContainerElementUI::GetInterface(name);
}

void CMenuElementUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"icon")
        m_sIcon = value;
    else
        CListContainerElementUI::SetAttribute(name, value);
}

bool CMenuElementUI::HasSubmenuItems() const {
    for (int i = 0; i < GetCount(); ++i)
        if (IsMenuElement(GetItemAt(i))) return true;
    return false;
}

void CMenuElementUI::SetSubmenuItemsVisible(bool visible) {
    for (int i = 0; i < GetCount(); ++i)
        if (IsMenuElement(GetItemAt(i))) GetItemAt(i)->SetVisible(visible);
}

void CMenuElementUI::MakeCurrent() {
    if (m_pOwner) m_pOwner->SelectItem(m_iIndex);
}

void CMenuElementUI::OpenSubmenu() {
    if (m_pWindow || !GetManager()) return;
    // The items must be visible before the window is set up, since a menu's EstimateSize skips
    // hidden ones.
    SetSubmenuItemsVisible(true);
    auto* window = new CMenuWnd();
    // Set before Init, so that whatever Init sets off already finds this item with a submenu; a
    // failed Init takes it back.
    m_pWindow = window;
    if (!window->Init(this, {}, {}, {})) m_pWindow = nullptr;
}

void CMenuElementUI::SubmenuDestroyed() {
    m_pWindow = nullptr;
    m_uButtonState &= ~UISTATE_PUSHED;
    Invalidate();
}

void CMenuElementUI::DoEvent(TEventUI& event) {
    // Menus take the left button only: a right press neither picks nor selects.
    if (event.Type == UIEVENT_RBUTTONDOWN || event.Type == UIEVENT_RBUTTONUP || event.Type == UIEVENT_CONTEXTMENU)
        return;
    if (event.Type == UIEVENT_MOUSEENTER) {
        CListContainerElementUI::DoEvent(event);
        // Coming back to the item whose submenu is open must leave that submenu alone.
        if (m_pWindow) return;
        if (HasSubmenuItems()) {
            MakeCurrent();
            OpenSubmenu();
        } else {
            // An item without a submenu asks for the menus below its own window to close, so a
            // neighbour's submenu does not stay open beside it.
            if (GetManager())
                ContextMenuObserver::Instance().Broadcast({kMenuCloseDescendants, GetManager()->GetPaintWindow()});
            MakeCurrent();
        }
        return;
    }
    if (event.Type == UIEVENT_BUTTONDOWN && IsEnabled()) {
        // Handling the press in the base class may run code that destroys the item, so it is
        // checked before any member is used again.
        CControlRef self(this);
        CListContainerElementUI::DoEvent(event);
        if (!self || m_pWindow) return;
        if (HasSubmenuItems())
            OpenSubmenu();
        else
            ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

bool CMenuElementUI::Activate() {
    // The base class may activate an item without it ending up selected; such an item neither
    // opens nor closes anything.
    if (!CListContainerElementUI::Activate() || !IsSelected() || m_pWindow) return false;
    if (HasSubmenuItems())
        OpenSubmenu();
    else
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
    return true;
}

void CMenuElementUI::Choose() {
    if (!IsEnabled() || m_pWindow) return;
    if (HasSubmenuItems()) {
        OpenSubmenu();
        return;
    }
    CControlRef self(this);
    // The notification goes out before the menus close. Its handler may destroy the item, and then
    // the closing broadcast is skipped.
    if (GetManager()) GetManager()->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
    if (self) ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
}

SIZE CMenuElementUI::MeasureItem(SIZE available) {
    SIZE size;
    bool anyVisible = false;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (!child->IsVisible()) continue;
        // Tracked apart from the size, so that a visible child of size zero still keeps the item's
        // own text from being measured.
        anyVisible = true;
        SIZE childSize = child->GetInterface(kMenuElementInterface)
                             ? static_cast<CMenuElementUI*>(child)->MeasureItem(available)
                             : child->EstimateSize(available);
        size.cy += childSize.cy;
        size.cx = std::max(size.cx, childSize.cx);
    }
    // Only an item without visible children is measured by its text, in the font and padding of
    // its list. A text of 60x16 with 30 left and 10 right gives 100x16 when the vertical padding
    // is 0.
    if (!anyVisible && m_pOwner && GetManager()) {
        const TListInfoUI* info = m_pOwner->GetListInfo();
        SIZE text = CRenderEngine::GetTextSize(GetManager(), GetText(), info->nFont, info->uTextStyle, info->bShowHtml);
        size = {text.cx + info->rcTextPadding.left + info->rcTextPadding.right,
                text.cy + info->rcTextPadding.top + info->rcTextPadding.bottom};
    }
    size = AddInset(size, GetInset());
    // Fixed sizes come last and replace the measured ones, inset included: with a fixed height of
    // 28 the item above is 28 high.
    if (GetFixedHeight() > 0) size.cy = GetFixedHeight();
    if (GetFixedWidth() > 0) size.cx = GetFixedWidth();
    return size;
}

void CMenuElementUI::PaintText(HDC hDC) {
    if (!m_pOwner || GetText().empty()) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    const DWORD color = ListRowTextColor(*info, IsEnabled(), m_bSelected, m_uButtonState);
    RECT rc = m_rcItem;
    rc.left += info->rcTextPadding.left;
    rc.right -= info->rcTextPadding.right;
    rc.top += info->rcTextPadding.top;
    rc.bottom -= info->rcTextPadding.bottom;
    if (info->bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, GetManager(), rc, GetText(), color, info->nFont, info->uTextStyle);
    else
        CRenderEngine::DrawText(hDC, GetManager(), rc, GetText(), color, info->nFont, info->uTextStyle);
}

void CMenuElementUI::PaintStatusImage(HDC hDC) {
    constexpr int kIcon = 16, kIconLeft = 12;
    const int middle = (m_rcItem.top + m_rcItem.bottom) / 2;
    if (!m_sIcon.empty()) {
        // The icon is centred on the row's height: in a row from 0 to 30 it covers 7 to 23,
        // starting 12 from the left edge.
        RECT rc{m_rcItem.left + kIconLeft, middle - kIcon / 2, m_rcItem.left + kIconLeft + kIcon, middle + kIcon / 2};
        DrawImage(hDC, m_sIcon, &rc);
    }
    // While the submenu is open its items may have moved into that window, so the open window also
    // counts as a reason for the arrow.
    if (!m_pWindow && !HasSubmenuItems()) return;
    QPainter* painter = hDC;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(
        QPen(QColor::fromRgba(IsEnabled() ? 0xFF86909C : 0xFFCCCCCC), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double x = m_rcItem.right - 14;
    QPainterPath arrow;
    arrow.moveTo(x - 3, middle - 4);
    arrow.lineTo(x + 1, middle);
    arrow.lineTo(x - 3, middle + 4);
    painter->drawPath(arrow);
    painter->restore();
}

CControlUI* CMenuBuilderCallback::CreateControl(LPCTSTR pstrClass) {
    const std::wstring_view tag(pstrClass);
    auto same = [&](std::wstring_view name) {
        // The lengths are compared first because std::equal reads as many characters from the name
        // as the tag has.
        return tag.size() == name.size() && std::equal(tag.begin(), tag.end(), name.begin(),
                                                       [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); });
    };
    if (same(kMenuInterface)) return new CMenuUI();
    if (same(kMenuElementInterface)) return new CMenuElementUI();
    // Null leaves every other tag to the caller.
    return nullptr;
}

}  // namespace DuiLib
