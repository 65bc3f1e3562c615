#pragma once
// One popup menu window: a top-level menu built from a menu file at a screen point, or the
// submenu of an item beside the menu holding it. Clicks on items reach the owner's window as
// "itemclick"; Return (or Enter) chooses the highlighted item as a click does; every menu closes
// on a chosen item, Escape closes the newest, a press outside all.
#include "controls/MenuObserver.h"
#include "controls/UIMenu.h"

#include <QPointer>

namespace DuiLib {

class CMenuWnd : public CWindowWnd, public INotifyUI, public IContextMenuReceiver, public IMessageFilterUI {
public:
    CMenuWnd() = default;
    ~CMenuWnd() override;

    // Opens the menu, owned by `owner` (the clicked control, or the item of a submenu). False
    // when the window could not be made; the object is then already deleted.
    bool Init(CControlUI* owner, const CDuiString& menuFile, const CDuiString& skinType, POINT point);

    LPCTSTR GetWindowClassName() const override { return L"MenuWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    // Return and Enter, before they reach a control of the menu.
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void Receive(const ContextMenuParam& param) override;
    HWND GetMenuHWND() const override { return GetHWND(); }

    // The owner item is going away: its items go back to it and the window closes.
    void OwnerItemGone();

    CPaintManagerUI& GetPaintManager() { return m_pm; }
    CControlUI* FindControl(const CDuiString& name) { return m_pm.FindControl(name); }

private:
    CMenuElementUI* OwnerItem() const { return m_pOwnerItem; }
    LRESULT OnCreate();
    bool BuildTopLevel();
    void BuildSubmenu(CMenuElementUI* item);
    RECT WorkArea() const;
    // True when hWnd is this menu's window or one of the menus it was opened from.
    bool DescendsFrom(HWND hWnd) const;
    void ReturnItems();
    // The list of items this window shows, or null.
    CMenuUI* Items() const;

    POINT m_BasedPoint;
    CDuiString m_sMenuFile;
    CDuiString m_sSkinType;
    CMenuElementUI* m_pOwnerItem = nullptr;  // the owner of a submenu
    CMenuUI* m_pLayout = nullptr;
    // Where "itemclick" goes: the paint manager of the control that opened the first menu.
    CPaintManagerUI* m_pTarget = nullptr;
    QPointer<QWidget> m_targetWindow;  // the target's window: the owner window may close first
    CPaintManagerUI m_pm;
};

}  // namespace DuiLib
