/*
 * Implements a combo box whose items remain its children but are laid out, painted and hit-tested
 * by a popup widget. A press, Space or Return opens the popup through ShowDropDown; a release on
 * an item there is passed to that item as a button-down event, and the popup closes. Arrow keys
 * and the wheel change the selection without opening it. All of these selections are kept in
 * m_iCurSel, which is -1 for none and has to follow the items as they are added and removed. The
 * popup holds a plain pointer to the combo, so it must not outlive it.
 */
#include "duilib/UICombo.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace DuiLib {

namespace {

// The popup that shows a combo's items; the items stay children of the combo.
class ComboDropWidget : public QWidget {
public:
    ComboDropWidget(CComboUI* combo, QWidget* owner)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_combo(combo) {
        // Without tracking, moves arrive only while a button is held, and items would not turn hot
        // under the mouse.
        setMouseTracking(true);
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // Stacks the visible items below a one-pixel frame, moved up by the scroll offset, and sums
    // their heights. With three items of 28 and m_scroll at 28, their tops are -27, 1 and 29, and
    // m_content is 84.
    void LayoutItems() {
        int y = 1 - m_scroll;
        m_content = 0;
        for (int i = 0; i < m_combo->GetCount(); ++i) {
            CControlUI* item = m_combo->GetItemAt(i);
            if (!item->IsVisible()) continue;
            SIZE sz = item->EstimateSize({width(), height()});
            // An item that gives no height of its own gets 28 pixels.
            int h = sz.cy > 0 ? sz.cy : 28;
            item->SetPos(RECT{1, y, width() - 1, y + h}, false);
            y += h;
            m_content += h;
        }
    }

    // The result depends on the popup's width, which is offered to the items for their estimate,
    // so the width must be set beforehand.
    int ContentHeight() {
        LayoutItems();
        return m_content;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        LayoutItems();
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        RECT all{0, 0, width(), height()};
        for (int i = 0; i < m_combo->GetCount(); ++i) {
            CControlUI* item = m_combo->GetItemAt(i);
            if (item->IsVisible()) item->DoPaint(&painter, all);
        }
        // The frame is drawn last, so that items scrolled partly out of view do not cover it.
        painter.setPen(ToQColor(0xFFD0D3D9));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        CControlUI* item = ItemAt(e->position().toPoint());
        // Leave and enter are sent only when the item under the mouse changes; either one may be
        // null, which Send ignores.
        if (item != m_hot) {
            Send(m_hot, UIEVENT_MOUSELEAVE, e);
            m_hot = item;
            Send(m_hot, UIEVENT_MOUSEENTER, e);
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside closes the popup without choosing; one inside that hits no item leaves
        // it open.
        if (!rect().contains(e->position().toPoint())) {
            close();
            return;
        }
        if (CControlUI* item = ItemAt(e->position().toPoint())) {
            Send(item, UIEVENT_BUTTONDOWN, e);
            close();
        }
    }

    void wheelEvent(QWheelEvent* e) override {
        // The 2 accounts for the frame. Ten items of 28 in a popup 200 high give a range of 280 +
        // 2 - 200 = 82, so scrolling down stops at 28, 56 and then 82.
        int range = std::max(0, m_content + 2 - height());
        m_scroll = std::clamp(m_scroll + (e->angleDelta().y() < 0 ? 28 : -28), 0, range);
        update();
    }

    void keyPressEvent(QKeyEvent* e) override {
        // These keys only close the popup; the selection stays as it is.
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            close();
        else
            QWidget::keyPressEvent(e);
    }

private:
    CControlUI* ItemAt(QPoint p) {
        // Positions are renewed first, so the hit test matches the current scroll offset and
        // items.
        LayoutItems();
        for (int i = 0; i < m_combo->GetCount(); ++i) {
            CControlUI* item = m_combo->GetItemAt(i);
            // Layout skips hidden items, which keep an old position, so visibility has to be
            // tested as well.
            if (item->IsVisible() && item->GetPos().Contains(POINT{p.x(), p.y()})) return item;
        }
        return nullptr;
    }

    void Send(CControlUI* item, int type, QMouseEvent* e) {
        if (!item) return;
        TEventUI ev;
        ev.Type = type;
        ev.pSender = item;
        // The point is in the popup's coordinates, the same ones LayoutItems uses for the item
        // positions.
        ev.ptMouse = POINT{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        item->Event(ev);
    }

    CComboUI* m_combo;
    // The item that last received a mouse enter, or null.
    CControlUI* m_hot = nullptr;
    // How many pixels the items are moved up, from 0 to the range computed in wheelEvent.
    int m_scroll = 0;
    // Total height of the visible items, without the frame.
    int m_content = 0;
};

}  // namespace

CComboUI::CComboUI() {
    m_ListInfo.rcTextPadding = {10, 0, 10, 0};
    m_ListInfo.dwTextColor = 0xFF1F2329;
    m_ListInfo.dwSelectedTextColor = 0xFF1F2329;
    m_ListInfo.dwHotTextColor = 0xFF1F2329;
}

// The popup reads the items through its pointer to the combo, so it is closed before the combo
// goes.
CComboUI::~CComboUI() { CloseDropDown(); }

LPCTSTR CComboUI::GetClass() const { return L"ComboUI"; }

LPVOID CComboUI::GetInterface(std::wstring_view name) {
    if (name == L"Combo") return this;
    // The cast matters: the caller gets an untyped pointer, which must point to the IListOwnerUI
    // part and not to the start of the combo.
    if (name == L"IListOwner") return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(name);
}

UINT CComboUI::GetControlFlags() const { return UIFLAG_TABSTOP | (IsEnabled() ? UIFLAG_SETCURSOR : 0); }

// Shows the selected item's text, or the combo's own text when nothing is selected.
CDuiString CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_iCurSel);
    return item ? item->GetText() : m_sText;
}

// Items store their own index, so those from the changed position onward are told their new one.
void CComboUI::RenumberItems(int from) {
    for (int i = std::max(0, from); i < GetCount(); ++i)
        if (auto* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(L"ListItem"))) item->SetIndex(i);
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    auto* item = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"));
    if (item) item->SetOwner(this);
    // The selection follows its item: with item 2 selected, inserting at 1 makes it 3.
    if (m_iCurSel >= index) ++m_iCurSel;
    RenumberItems(index);
    // The item the skin marked selected is the one shown.
    if (item && item->IsSelected() && m_iCurSel != index) SelectItem(index);
    return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    RenumberItems(index);
    // Removing the selected item leaves no selection. Removing an earlier one shifts the index:
    // with 3 selected, removing 1 gives 2. No "itemselect" is sent for either.
    if (index == m_iCurSel)
        m_iCurSel = -1;
    else if (index < m_iCurSel)
        --m_iCurSel;
    Invalidate();
    return true;
}

void CComboUI::RemoveAll() {
    // Reset first, so that the index does not point at an item being removed.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

// Moves the selection to `index` and notifies with the new and old index. An index without a
// visible, enabled list item clears the selection instead, returns false and sends nothing.
bool CComboUI::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    if (CControlUI* c = GetItemAt(m_iCurSel)) {
        // Cleared before the old item is told, so a call back into the combo finds nothing
        // selected.
        m_iCurSel = -1;
        if (auto* item = static_cast<IListItemUI*>(c->GetInterface(L"ListItem"))) item->Select(false);
    }
    m_iCurSel = -1;
    CControlUI* c = GetItemAt(index);
    auto* item = c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
    if (!item || !c->IsVisible() || !c->IsEnabled()) {
        Invalidate();
        return false;
    }
    // Set before the item is told: if that leads to another SelectItem with the same index, it
    // returns at the first test.
    m_iCurSel = index;
    item->Select(true);
    CControlRef self(this);
    if (takeFocus) SetFocus();  // a "killfocus" handler may remove the combo
    if (!self) return false;
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, old);
    return true;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    ShowDropDown();
    return true;
}

void CComboUI::ShowDropDown() {
    if (m_drop || !m_pManager || !m_pManager->GetPaintWindow()) return;
    QWidget* host = m_pManager->GetPaintWindow();
    auto* drop = new ComboDropWidget(this, host);
    m_drop = drop;
    int width = m_szDropBox.cx > 0 ? m_szDropBox.cx : m_rcItem.Width();
    // The height is provisional; only the width matters for measuring the content on the next
    // line.
    drop->resize(width, 10);
    // The popup is as high as its content, up to the limit: three items of 28 give 86, ten would
    // need 282 and get 200, with the rest reached by the wheel.
    int height = std::min(m_szDropBox.cy > 0 ? m_szDropBox.cy : 200, drop->ContentHeight() + 2);
    drop->resize(width, std::max(height, 10));
    // The popup is a top-level window, so its place, 2 pixels below the combo, is given in screen
    // coordinates.
    drop->move(host->mapToGlobal(QPoint(m_rcItem.left, m_rcItem.bottom + 2)));
    drop->show();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
}

void CComboUI::CloseDropDown() {
    if (m_drop) m_drop->close();
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    // The items sit in the popup: a point in the window only ever hits the combo itself.
    if (flags & UIFIND_HITTEST) return CControlUI::FindControl(proc, data, flags);
    return CContainerUI::FindControl(proc, data, flags);
}

void CComboUI::SetPos(RECT rc, bool needInvalidate) {
    // The items are laid out by the popup, not inside the control.
    CControlUI::SetPos(rc, needInvalidate);
}

// The items are not moved along, since their positions belong to the popup.
void CComboUI::Move(SIZE offset, bool needInvalidate) { CControlUI::Move(offset, needInvalidate); }

void CComboUI::DoEvent(TEventUI& event) {
    if (HandleHoverEvent(event, m_uButtonState, Qt::PointingHandCursor)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
                // The list opens on the press, not on the release.
                Activate();
            }
            return;
        case UIEVENT_BUTTONUP:
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_UP)
                SelectItem(FindSelectable(m_iCurSel - 1, false));
            else if (event.chKey == VK_DOWN)
                SelectItem(FindSelectable(m_iCurSel + 1, true));
            else if (event.chKey == VK_SPACE || event.chKey == VK_RETURN)
                Activate();
            return;
        case UIEVENT_SCROLLWHEEL:
            // The wheel changes the selection only with the focus, so scrolling with the mouse
            // over an unfocused combo does not alter its value.
            if (m_bFocused) {
                if (event.wParam == SB_LINEUP)
                    SelectItem(FindSelectable(m_iCurSel - 1, false));
                else
                    SelectItem(FindSelectable(m_iCurSel + 1, true));
                return;
            }
            break;
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            break;
    }
    CContainerUI::DoEvent(event);
}

void CComboUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"textpadding")
        m_rcTextPadding = ParseRect(value);
    else if (n == L"normalimage")
        m_sNormalImage = value;
    else if (n == L"hotimage")
        m_sHotImage = value;
    else if (n == L"pushedimage")
        m_sPushedImage = value;
    else if (n == L"focusedimage")
        m_sFocusedImage = value;
    else if (n == L"disabledimage")
        m_sDisabledImage = value;
    else if (n == L"dropboxsize")
        m_szDropBox = ParseSize(value);
    else if (n == L"textcolor")
        m_dwTextColor = ParseColor(value);
    else if (n == L"arrowcolor")
        m_dwArrowColor = ParseColor(value);
    else if (n == L"font")
        m_iFont = ParseInt(value);
    else if (n == L"itemheight") {
        // Applies to the items present at this moment.
        for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetFixedHeight(ParseInt(value));
    } else if (SetListInfoAttribute(m_ListInfo, name, value))
        Invalidate();
    else
        CContainerUI::SetAttribute(name, value);
}

void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // Only the control itself: the items belong to the popup.
    CControlUI::DoPaint(hDC, rcPaint);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    bool drawn = false;
    if (!IsEnabled())
        drawn = DrawImage(hDC, m_sDisabledImage);
    else if (m_uButtonState & UISTATE_PUSHED)
        drawn = DrawImage(hDC, m_sPushedImage);
    else if (m_uButtonState & UISTATE_HOT)
        drawn = DrawImage(hDC, m_sHotImage);
    else if (IsFocused())
        drawn = DrawImage(hDC, m_sFocusedImage);
    // A state without an image of its own shows the normal one.
    if (!drawn) DrawImage(hDC, m_sNormalImage);
    if (m_dwArrowColor) {
        // A small chevron at the right end.
        int cx = m_rcItem.right - 14, cy = (m_rcItem.top + m_rcItem.bottom) / 2;
        // Saved and restored so that the pen and the antialiasing do not affect what is painted
        // next.
        hDC->save();
        hDC->setRenderHint(QPainter::Antialiasing);
        QPen pen(ToQColor(m_dwArrowColor));
        pen.setWidthF(1.5);
        hDC->setPen(pen);
        hDC->drawPolyline(QPolygonF({QPointF(cx - 4, cy - 2), QPointF(cx, cy + 2), QPointF(cx + 4, cy - 2)}));
        hDC->restore();
    }
}

void CComboUI::PaintText(HDC hDC) {
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    // The combo's own colour comes first, then the manager's default, then black; a disabled combo
    // ignores all three.
    DWORD color = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    if (!IsEnabled()) color = m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
    CRenderEngine::DrawText(hDC, m_pManager, rc, GetText(), color, m_iFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace DuiLib
