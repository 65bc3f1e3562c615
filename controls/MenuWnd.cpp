/*
 * Runs one popup menu window from opening to self-deletion. Init stores the owner, registers with
 * the observer and creates the window; the create message then builds either a menu from its file
 * or a submenu whose items are borrowed from the owner item. Item clicks are passed on to the
 * manager behind the first menu, and observer broadcasts close the window. Borrowed items go back
 * on closing, and the final message unregisters the menu and deletes it.
 */
#include "controls/MenuWnd.h"

#include "controls/MenuPlacement.h"
#include "duilib/UIWindowHost.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace DuiLib {

namespace {

// QRect's right() and bottom() lie one pixel inside the edge, so the exclusive edges of RECT are
// computed from width and height.
RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

CMenuWnd* OpenMenuOf(HWND hWnd) {
    for (IContextMenuReceiver* receiver : ContextMenuObserver::Instance().Receivers())
        if (receiver->GetMenuHWND() == hWnd) return dynamic_cast<CMenuWnd*>(receiver);
    return nullptr;
}

// Fonts keep their index, so an item that refers to a font by number finds the same one in the
// submenu's manager.
void CopyFonts(const CPaintManagerUI& from, CPaintManagerUI& to) {
    if (const TFontInfo* info = from.GetFontInfo(-1))
        to.SetDefaultFont(info->face, info->size, info->bold, info->underline, info->italic);
    for (int i = 0; i < from.GetFontCount(); ++i)
        if (const TFontInfo* info = from.GetFontInfo(i))
            to.AddFont(i, info->face, info->size, info->bold, info->underline, info->italic);
}

}  // namespace

CMenuWnd::~CMenuWnd() {
    m_pm.RemoveMessageFilter(this);
    m_pm.RemoveNotifier(this);
}

bool CMenuWnd::Init(CControlUI* owner, const CDuiString& menuFile, const CDuiString& skinType, POINT point) {
    m_BasedPoint = point;
    m_sMenuFile = menuFile;
    m_sSkinType = skinType;
    m_pLayout = nullptr;
    // This lookup decides the kind of menu: an owner that is a menu element gets a submenu, any
    // other owner or none a top-level menu.
    m_pOwnerItem = owner ? static_cast<CMenuElementUI*>(owner->GetInterface(kMenuElementInterface)) : nullptr;
    CPaintManagerUI* ownerManager = owner ? owner->GetManager() : nullptr;
    HWND ownerWindow = ownerManager ? ownerManager->GetPaintWindow() : nullptr;
    if (OwnerItem()) {
        // A submenu inherits the target of the menu holding its item, so clicks at any depth reach
        // the manager that opened the first menu.
        CMenuWnd* parent = OpenMenuOf(ownerWindow);
        m_pTarget = parent ? parent->m_pTarget : nullptr;
    } else {
        m_pTarget = ownerManager;
    }
    if (m_pTarget) m_targetWindow = m_pTarget->GetPaintWindow();
    ContextMenuObserver::Instance().AddReceiver(this);
    // A failed creation leaves this object already deleted, so the failure path must not touch a
    // member.
    if (!Create(ownerWindow, L"", WS_POPUP, UI_WNDSTYLE_EX_MENU | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RECT{}))
        return false;
    ShowWindow();
    return true;
}

RECT CMenuWnd::WorkArea() const {
    QScreen* screen = GetHWND() ? GetHWND()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? ToRect(screen->availableGeometry()) : RECT{};
}

LRESULT CMenuWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return OnCreate();
        case WM_CLOSE:
            // The items must leave the layout before the base class goes on to close the window.
            ReturnItems();
            break;
        default:
            break;
    }
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LRESULT CMenuWnd::OnCreate() {
    CWindowHost* host = CWindowHost::FromHwnd(GetHWND());
    // Returning -1 for WM_CREATE makes the creation fail.
    if (!host) return -1;
    m_pm.Init(GetHWND());
    host->SetManager(&m_pm);
    if (CMenuElementUI* item = OwnerItem())
        BuildSubmenu(item);
    else if (!BuildTopLevel())
        return -1;
    m_pm.AddNotifier(this);
    m_pm.AddMessageFilter(this);
    return 0;
}

bool CMenuWnd::BuildTopLevel() {
    if (m_pTarget) m_pm.SetSkinFolder(m_pTarget->GetSkinFolder());
    CMenuBuilderCallback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(m_sMenuFile, m_sSkinType, &callback, &m_pm);
    if (!root) {
        qWarning("cannot build menu %s: %s", qUtf8Printable(QString::fromStdWString(m_sMenuFile)),
                 qUtf8Printable(QString::fromStdWString(builder.GetLastError())));
        return false;
    }
    m_pm.AttachDialog(root);
    const RECT area = WorkArea();
    SIZE size = root->EstimateSize({area.Width(), area.Height()});
    const SIZE init = m_pm.GetInitSize();
    // The initial size only fills an axis the estimate left empty: an estimate of 0 x 240 with an
    // initial size of 180 x 100 gives 180 x 240.
    if (size.cx <= 0) size.cx = init.cx;
    if (size.cy <= 0) size.cy = init.cy;
    QWidget* host = GetHWND();
    host->setGeometry(m_BasedPoint.x, m_BasedPoint.y, size.cx, size.cy);
    host->raise();
    return true;
}

void CMenuWnd::BuildSubmenu(CMenuElementUI* item) {
    CPaintManagerUI* parentManager = item->GetManager();
    m_pm.SetSkinFolder(parentManager->GetSkinFolder());
    CopyFonts(*parentManager, m_pm);
    m_pLayout = new CMenuUI();
    m_pLayout->KeepItems();
    m_pLayout->SetBkColor(0xFFFFFFFF);
    m_pLayout->SetBorderColor(0xFF85E4FF);
    m_pLayout->SetBorderSize(0);
    // The skin's defaults for menus come last so that submenus look like the menu they open from.
    const CDuiString defaults = parentManager->GetDefaultAttributeList(kMenuInterface);
    if (!defaults.empty()) m_pLayout->ApplyAttributeList(defaults);
    m_pLayout->EnableScrollBar(true, false);
    // Collected before moving, as each removal would shift the indices of the loop. Children that
    // are not menu elements stay in the item.
    std::vector<CControlUI*> items;
    for (int i = 0; i < item->GetCount(); ++i)
        if (item->GetItemAt(i)->GetInterface(kMenuElementInterface)) items.push_back(item->GetItemAt(i));
    for (CControlUI* sub : items) {
        item->Remove(sub, true);
        m_pLayout->Add(sub);
        sub->SetVisible(true);
    }
    m_pm.AttachDialog(m_pLayout);

    const RECT area = WorkArea();
    SIZE size;
    // Heights add up and the widest item sets the width: items of 120 x 24 and 160 x 24 give 160 x
    // 48, and 164 x 52 with the smallest frame.
    for (CControlUI* sub : items) {
        SIZE one = static_cast<CMenuElementUI*>(sub)->MeasureItem({area.Width(), area.Height()});
        size.cy += one.cy;
        size.cx = std::max(size.cx, one.cx);
    }
    // Room for the frame: at least 2 px a side, or the inset the skin gives menus.
    const RECT inset = m_pLayout->GetInset();
    size.cx += std::max(4, inset.left + inset.right);
    size.cy += std::max(4, inset.top + inset.bottom);

    HWND parentWindow = parentManager->GetPaintWindow();
    const RECT itemRect = item->GetPos();
    // The item's position is relative to its window, while the placement works in screen
    // coordinates.
    const QPoint itemTopLeft = parentWindow->mapToGlobal(QPoint(itemRect.left, itemRect.top));
    SubmenuPlacement placement{
        {itemTopLeft.x(), itemTopLeft.y(), itemTopLeft.x() + itemRect.Width(), itemTopLeft.y() + itemRect.Height()},
        ToRect(parentWindow->frameGeometry()),
        size,
        area,
        {}};
    // The receivers stand oldest first, so stopping at the parent leaves just the menus opened
    // before it.
    for (IContextMenuReceiver* open : ContextMenuObserver::Instance().Receivers()) {
        if (open->GetMenuHWND() == parentWindow) break;
        if (open != this && open->GetMenuHWND())
            placement.olderMenus.push_back(ToRect(open->GetMenuHWND()->frameGeometry()));
    }
    const RECT rc = PlaceSubmenu(placement);
    GetHWND()->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
}

// Taking from the front and appending keeps the items in order. Several closing paths call this;
// once the layout is empty a further call does nothing.
void CMenuWnd::ReturnItems() {
    CMenuElementUI* item = OwnerItem();
    if (!item || !m_pLayout) return;
    while (m_pLayout->GetCount() > 0) {
        CControlUI* sub = m_pLayout->GetItemAt(0);
        m_pLayout->Remove(sub, true);
        sub->SetVisible(false);
        item->Add(sub);
    }
}

void CMenuWnd::OwnerItemGone() {
    ReturnItems();
    // Cleared after the items are back, which still needs the pointer, and so that OnFinalMessage
    // does not use an item that is gone.
    m_pOwnerItem = nullptr;
    Close(IDCANCEL);
}

bool CMenuWnd::DescendsFrom(HWND hWnd) const {
    CWindowHost* host = CWindowHost::FromHwnd(GetHWND());
    // The walk starts at the owner, not at this window, so closing the descendants of a menu
    // leaves that menu itself open.
    for (QWidget* ancestor = host ? host->Owner() : nullptr; ancestor;) {
        if (ancestor == hWnd) return true;
        CWindowHost* next = CWindowHost::FromHwnd(ancestor);
        ancestor = next ? next->Owner() : nullptr;
    }
    return false;
}

void CMenuWnd::Receive(const ContextMenuParam& param) {
    if (param.wParam == kMenuCloseAll || (param.wParam == kMenuCloseDescendants && DescendsFrom(param.hWnd)))
        Close(IDCANCEL);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    // m_targetWindow turns null when the target's window is destroyed, which keeps the raw
    // m_pTarget from being used after that.
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK || !m_pTarget || !m_targetWindow) return;
    // Queued behind this click; the menus close by messages posted after it, so the item still
    // exists when the owner's window handles it.
    m_pTarget->SendNotify(msg.pSender, DUI_MSGTYPE_ITEMCLICK, msg.wParam, msg.lParam, true);
}

// A submenu has its own layout; a top-level menu is found by asking the root of the built file,
// which may not be a menu.
CMenuUI* CMenuWnd::Items() const {
    if (m_pLayout) return m_pLayout;
    CControlUI* root = m_pm.GetRoot();
    return root ? static_cast<CMenuUI*>(root->GetInterface(kMenuInterface)) : nullptr;
}

LRESULT CMenuWnd::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
    if (msg != WM_KEYDOWN || wParam != VK_RETURN) return 0;
    // Return is consumed even when no item is highlighted.
    handled = true;
    CMenuUI* items = Items();
    CControlUI* highlighted = items ? items->GetItemAt(items->GetCurSel()) : nullptr;
    if (auto* item =
            highlighted ? static_cast<CMenuElementUI*>(highlighted->GetInterface(kMenuElementInterface)) : nullptr)
        item->Choose();
    return 0;
}

// Unregistering comes first so that no broadcast reaches a dying menu, and the deletion last. The
// object must therefore have been created with new.
void CMenuWnd::OnFinalMessage(HWND hWnd) {
    ContextMenuObserver::Instance().RemoveReceiver(this);
    if (CMenuElementUI* item = OwnerItem()) {
        ReturnItems();
        item->SetSubmenuItemsVisible(false);
        item->SubmenuDestroyed();
    }
    CWindowWnd::OnFinalMessage(hWnd);
    delete this;
}

}  // namespace DuiLib
