// A popup menu driven with real input on a private X server: a click opens it, hovering opens
// the submenu, a click on a submenu item reaches the owner window and closes every menu.
#include "controls/MenuWnd.h"
#include "duilib/journey_support.h"  // tests/duilib
#include "menu_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

using namespace DuiLib;

namespace {

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

size_t OpenMenus() { return ContextMenuObserver::Instance().Receivers().size(); }

QPoint ScreenCentreOf(CMenuWnd* menu, const wchar_t* item) {
    return menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(item)));
}

bool MoveTo(QPoint p) { return uitest::XDo({QStringLiteral("mousemove"), uitest::Num(p.x()), uitest::Num(p.y())}); }

TEST(MenuJourney, ClickOpensHoverOpensTheSubmenuAndAnItemReachesTheOwner) {
    if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
    uitest::TestWindow* owner = uitest::OpenWindow(
        L"<HorizontalLayout><Button name='menuBtn' width='100' height='30' text='菜单'/>"
        L"</HorizontalLayout>",
        400, 300);
    owner->GetHWND()->move(100, 100);
    CMenuWnd* menu = nullptr;
    owner->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != DUI_MSGTYPE_CLICK) return;
        POINT at{QCursor::pos().x(), QCursor::pos().y()};
        menu = new CMenuWnd();
        if (!menu->Init(msg.pSender, menutest::kMenuXml, {}, at)) menu = nullptr;
    };
    ASSERT_TRUE(uitest::RunUntil([&] { return owner->GetHWND()->isVisible(); }));
    uitest::Pump(5);
    ASSERT_TRUE(uitest::ClickAt(uitest::ScreenCentre(owner, L"menuBtn")));
    ASSERT_TRUE(uitest::RunUntil([&] { return menu && menu->GetHWND()->isVisible(); }, 5000));
    uitest::Pump(5);

    // Under load the menu may still be laying out when the pointer first arrives: point at the
    // item again every half second (its place recomputed), as a hovering hand keeps moving.
    QElapsedTimer sincePointed;
    CMenuWnd* sub = nullptr;
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            if (!sincePointed.isValid() || sincePointed.elapsed() > 500) {
                MoveTo(ScreenCentreOf(menu, L"sendTo") + QPoint(sincePointed.isValid() ? 1 : 0, 0));
                sincePointed.start();
            }
            sub = static_cast<CMenuElementUI*>(menu->FindControl(L"sendTo")->GetInterface(kMenuElementInterface))
                      ->GetSubmenu();
            return sub && sub->GetHWND()->isVisible();
        },
        10000));
    uitest::Pump(5);
    const QPoint target = ScreenCentreOf(sub, L"toMail");
    // Across the gap between the menus, as a hand would.
    ASSERT_TRUE(MoveTo(target - QPoint(40, 0)));
    ASSERT_TRUE(MoveTo(target));
    ASSERT_TRUE(uitest::RunUntil([&] { return sub->GetPaintManager().GetHover() != nullptr; }, 5000));
    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test/screens"));
    uitest::GrabToPng(sub->GetHWND(), MARLET_BINARY_DIR "/test/screens/menu_submenu.png");
    ASSERT_TRUE(uitest::ClickAt(target));
    EXPECT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }, 5000));
    EXPECT_EQ(owner->recorder.Count(DUI_MSGTYPE_ITEMCLICK, L"toMail"), 1);
    uitest::CloseWindow(owner);
}

}  // namespace
