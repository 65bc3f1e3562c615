/*
 * Keeps the main window's calls away from controls a skin may not have. Bind looks the controls up
 * once, and the later calls pass sign-in, sign-out and notifications to those that were found,
 * doing nothing for a null pointer. The settings page and the settings dialog work on the same
 * m_services object, which therefore has to outlive both.
 */
#include "shell/MainWndPanels.h"

#include "contacts/UIFriends.h"
#include "settings/ui/SettingsDialog.h"
#include "settings/ui/SettingsWnd.h"
#include "settings/ui/UserInfoWnd.h"
#include "shell/UiResultDelivery.h"

#include <string_view>

using namespace DuiLib;

DuiLib::CControlUI* CreatePanelControl(LPCTSTR tag) {
    const std::wstring_view name(tag);
    if (name == L"MySettings") return new settings_ui::CSettingsWnd;
    if (name == L"UserInfoWnd") return new settings_ui::UserInfoWnd;
    return CreateFriendsControl(tag);
}

void MainWndPanels::Bind(CPaintManagerUI& window) {
    // The cast yields null both for a missing name and for a control of another type, so a changed
    // skin disables the part.
    m_settings = dynamic_cast<settings_ui::CSettingsWnd*>(window.FindControl(L"mySettings"));
    m_userPanel = dynamic_cast<settings_ui::UserInfoWnd*>(window.FindControl(L"myUserInfoWnd"));
    m_contacts = dynamic_cast<CFriendsUI*>(window.FindControl(L"myFriends"));
    // A page whose skin lacks a control takes no part rather than half of one.
    if (m_settings && !m_settings->Bind(m_services)) m_settings = nullptr;
    if (m_userPanel && !m_userPanel->Bind()) m_userPanel = nullptr;
}

void MainWndPanels::BeforeLoginDialog() { settings_ui::CSettingsWnd::ClearDownloadFolder(); }

void MainWndPanels::OnSignedIn() {
    if (m_settings) m_settings->Load();
    if (m_contacts) m_contacts->OnUserSignedIn();
}

void MainWndPanels::ShowAccount(const std::wstring& account) {
    if (m_userPanel) m_userPanel->ShowAccount(account);
}

void MainWndPanels::OnSignedOut() {
    // The empty name replaces the previous user's in the panel.
    ShowAccount(L"");
    if (m_contacts) m_contacts->OnUserSignedOut();
}

bool MainWndPanels::HandleNotify(TNotifyUI& msg) {
    if (!msg.pSender) return false;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK || msg.sType == DUI_MSGTYPE_ITEMACTIVATE) {
        // Item events from other lists, and from menus, are returned untaken so that the main
        // window can handle them.
        if (name != L"FriendItem" || !m_contacts) return false;
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK)
            m_contacts->OnItemClick(msg);
        else
            m_contacts->OnItemActivate(msg);
        return true;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK && name == L"btnShowUsrCntMenu" && m_userPanel) {
        m_userPanel->ShowUserMenu(msg.pSender, msg.ptMouse);
        return true;
    }
    const bool pageKind =
        msg.sType == DUI_MSGTYPE_CLICK || msg.sType == DUI_MSGTYPE_SELECTCHANGED || msg.sType == DUI_MSGTYPE_ITEMSELECT;
    // The page decides by itself whether the control is one of its own; its false lets the search
    // go on to the transfer and drive pages.
    return pageKind && m_settings && m_settings->HandleNotify(msg);
}

void MainWndPanels::RunSettingsDialog(HWND owner) {
    // A second request (tray and floating menus both post it) would stack a second dialog.
    if (settings_ui::IsSettingsDialogOpen()) return;
    settings_ui::CSettingsDialog::Run(owner, m_services);
}
