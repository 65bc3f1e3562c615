#pragma once
// The user information panel of the main window (its tag "UserInfoWnd"): the user's picture, the
// signed-in account and the button of the user menu. The main window routes the panel's clicks
// and handles the menu's "itemclick" (log out, log in, register).

#include "duilib/UIlib.h"

#include <string>

namespace settings_ui {

class UserInfoWnd : public DuiLib::CContainerUI {
public:
    // Builds "UserInfo.xml" with the toolkit's own tags; stays empty when it does not build.
    UserInfoWnd();

    DuiLib::LPCTSTR GetClass() const override { return L"UserInfoWnd"; }

    // Main window initialisation: finds the three controls; false when one is missing.
    bool Bind();
    void ShowAccount(const std::wstring& account);
    // Opens "usermenu.xml" owned by `clicked` with its corner at `point` (client coordinates of
    // the panel's window). False when the menu could not be opened.
    bool ShowUserMenu(DuiLib::CControlUI* clicked, DuiLib::POINT point);

private:
    DuiLib::CControlUI* m_picture = nullptr;
    DuiLib::CControlUI* m_menuButton = nullptr;
    DuiLib::CControlUI* m_account = nullptr;
};

}  // namespace settings_ui
