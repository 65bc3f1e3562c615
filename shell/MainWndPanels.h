#pragma once
// The main window's settings page, user panel and contacts list: found once the window is built,
// told about sign-in and sign-out, and handed the notifications that are theirs.

#include "duilib/UIlib.h"
#include "shell/SettingsServices.h"

#include <string>

namespace settings_ui {
class CSettingsWnd;
class UserInfoWnd;
}  // namespace settings_ui
namespace DuiLib {
class CFriendsUI;
}

// The main window's builder tags that become these controls ("MySettings", "UserInfoWnd",
// "FriendList" in any case); null for every other tag.
DuiLib::CControlUI* CreatePanelControl(DuiLib::LPCTSTR tag);

class MainWndPanels {
public:
    // Window initialisation: finds the three by their names and lets each find its own controls.
    void Bind(DuiLib::CPaintManagerUI& window);
    // Before a login dialog shows: nothing of the previous user's download folder stays.
    void BeforeLoginDialog();
    // After a successful sign-in: the stored settings and profile, and the sample contacts.
    void OnSignedIn();
    void ShowAccount(const std::wstring& account);
    // After a sign-out: no account and no contacts.
    void OnSignedOut();
    // A notification of the main window: true when one of them took it.
    bool HandleNotify(DuiLib::TNotifyUI& msg);
    // Runs the settings dialog modally over `owner`; one at a time.
    void RunSettingsDialog(DuiLib::HWND owner);

    DuiLib::CFriendsUI* Contacts() const { return m_contacts; }

private:
    ShellSettingsServices m_services;
    settings_ui::CSettingsWnd* m_settings = nullptr;
    settings_ui::UserInfoWnd* m_userPanel = nullptr;
    DuiLib::CFriendsUI* m_contacts = nullptr;
};
