// The user information panel in a stand-in main window: its controls, the account it shows and
// the user menu, whose items reach the main window as "itemclick".
#include "settings_test_support.h"

#include "controls/MenuWnd.h"

namespace {

using namespace settingstest;
using namespace DuiLib;

class UserInfoPanel : public SettingsFixture {};

TEST_F(UserInfoPanel, ShowsTheAccountAndOpensTheUserMenu) {
    SettingsHost& host = OpenHost();
    ASSERT_TRUE(host.panelBound);
    host.panel->ShowAccount(L"someone@example.com");
    EXPECT_EQ(TextOf(Manager(), L"lblusernick"), L"someone@example.com");

    Click(Manager(), L"btnShowUsrCntMenu");
    QWidget* menu = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "MenuWnd" && widget->isVisible()) menu = widget;
        return menu != nullptr;
    }));
    uitest::Pump();
    CPaintManagerUI& items = *CWindowHost::FromHwnd(menu)->Manager();
    for (const wchar_t* item : {L"user_menu_logout", L"user_menu_login", L"user_menu_reg"}) FindIn(items, item);
    Click(items, L"user_menu_reg");
    ASSERT_TRUE(uitest::RunUntil([&] { return !host.itemClicks.empty(); }));
    EXPECT_EQ(host.itemClicks, std::vector<std::wstring>{L"user_menu_reg"});
}

}  // namespace
