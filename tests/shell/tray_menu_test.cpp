// The tray and settings menu: its items follow the program's state, and it opens up and to the
// left of the pointer in the bottom-right corner of the screen.
#include "shell/TrayMenu.h"

#include "duilib/ui_test_support.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <map>

namespace {

using namespace DuiLib;

// What one menu item should look like. The text is compared whole, including its leading space.
struct ItemLook {
    bool enabled;
    std::wstring text;
};

// One row of the state table: the state the menu is opened with and the look expected of each
// named item.
struct StateCase {
    const char* what;
    TrayMenuState state;
    std::map<std::wstring, ItemLook> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's text in its
// messages instead of the object's raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.what; }

// The base table of eight items. The other cases start from it and name just the items that
// differ.
const std::map<std::wstring, ItemLook> kSignedOut{
    {kMenuShowFrame, {false, L" 显示主窗口"}}, {kMenuShowFloat, {false, L" 显示浮动窗口"}},
    {kMenuLogout, {false, L" 注销"}},          {kMenuLogin, {true, L" 登录"}},
    {kMenuRegister, {true, L" 注册"}},         {kMenuSettings, {true, L" 设置"}},
    {kMenuOpenUrl, {true, L" 访问官网"}},      {kMenuExit, {true, L" 退出"}},
};

// Takes the base by value, so kSignedOut itself stays as it is. A name already present gets the
// new look and a new one would be added: the signed-in cases replace four entries and keep the
// other four.
std::map<std::wstring, ItemLook> With(std::map<std::wstring, ItemLook> base,
                                      const std::map<std::wstring, ItemLook>& changes) {
    for (const auto& [name, look] : changes) base[name] = look;
    return base;
}

class TrayMenuItems : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override {
        owner_ =
            uitest::OpenWindow(L"<HorizontalLayout><Button name='minBtn' width='30' height='30'/></HorizontalLayout>");
    }
    void TearDown() override {
        // The menu hangs on a button of the owner window, so it is told to close and the messages
        // are pumped before the owner goes away.
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        uitest::Pump();
        uitest::CloseWindow(owner_);
    }
    uitest::TestWindow* owner_ = nullptr;
};

TEST_P(TrayMenuItems, FollowTheProgramsState) {
    CMenuWnd* menu = OpenTrayMenu(owner_->Find(L"minBtn"), {200, 200}, GetParam().state);
    ASSERT_NE(menu, nullptr);
    // Walks the expected names, not the menu's own items, so an extra item in the menu would go
    // unnoticed here.
    for (const auto& [name, look] : GetParam().expected) {
        CControlUI* item = menu->FindControl(name);
        // Ends the test on a missing item, because the lines below dereference the pointer.
        ASSERT_NE(item, nullptr) << GetParam().what;
        EXPECT_EQ(item->IsEnabled(), look.enabled)
            << GetParam().what << " " << QString::fromStdWString(name).toStdString();
        EXPECT_EQ(std::wstring(item->GetText()), look.text) << GetParam().what;
    }
}

// The first flag of the state is the sign-in, the next two are the shown windows and the last two
// the open dialogs. Signing in swaps which of login and logout is enabled, and a shown window
// turns its item's text from show to hide. In the last case nobody is signed in, so the two open
// dialogs disable their own items and everything else keeps the base look.
INSTANTIATE_TEST_SUITE_P(States, TrayMenuItems,
                         ::testing::Values(StateCase{"signed out", {}, kSignedOut},
                                           StateCase{"signed in, windows shown",
                                                     {true, true, true, false, false},
                                                     With(kSignedOut, {{kMenuShowFrame, {true, L" 隐藏主窗口"}},
                                                                       {kMenuShowFloat, {true, L" 隐藏浮动窗口"}},
                                                                       {kMenuLogout, {true, L" 注销"}},
                                                                       {kMenuLogin, {false, L" 登录"}}})},
                                           StateCase{"signed in, windows hidden",
                                                     {true, false, false, false, false},
                                                     With(kSignedOut, {{kMenuShowFrame, {true, L" 显示主窗口"}},
                                                                       {kMenuShowFloat, {true, L" 显示浮动窗口"}},
                                                                       {kMenuLogout, {true, L" 注销"}},
                                                                       {kMenuLogin, {false, L" 登录"}}})},
                                           StateCase{"registration and settings dialogs open",
                                                     {false, false, false, true, true},
                                                     With(kSignedOut, {{kMenuRegister, {false, L" 注册"}},
                                                                       {kMenuSettings, {false, L" 设置"}}})}),
                         testsupport::CaseName());

// A plain TEST_F on the parameterised fixture: it runs once and must not call GetParam(), which
// has no value here.
TEST_F(TrayMenuItems, OpensUpAndLeftInTheBottomRightCorner) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, left + width - 1. On a desktop 1920
    // wide starting at 0 that is 1919, so the pointer's x is 1917, too close to the edge for a
    // menu opening to the right.
    const POINT corner{desktop.right() - 2, desktop.bottom() - 2};
    CMenuWnd* menu = OpenTrayMenu(owner_->Find(L"minBtn"), corner, {});
    ASSERT_NE(menu, nullptr);
    const RECT placed = menu->GetWindowRect();
    EXPECT_GT(placed.Width(), 0);
    // The pointer becomes the menu's bottom-right corner; the two checks after these make sure
    // that growing up and left did not push it off the opposite edges.
    EXPECT_EQ(placed.right, corner.x);
    EXPECT_EQ(placed.bottom, corner.y);
    EXPECT_GE(placed.left, desktop.left());
    EXPECT_GE(placed.top, desktop.top());
    // Leaves a picture to look at; no check depends on it.
    uitest::GrabToPng(menu->GetHWND(), MARLET_BINARY_DIR "/test/screens/tray_menu.png");
}

}  // namespace
