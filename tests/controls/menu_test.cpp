// Popup menus: submenu placement, opening and closing rules, and clicks reaching the owner window.
#include "controls/MenuPlacement.h"
#include "controls/MenuWnd.h"
#include "duilib/ui_test_support.h"  // tests/duilib
#include "menu_test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

using namespace DuiLib;

namespace {

// Screen rectangles as left, top, width, height, to keep the table readable.
RECT R(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

TEST(SubmenuPlacement, FollowsTheChainAndStaysOnTheWorkArea) {
    // The parent spans 300 to 450 across and 200 to 400 down, and the submenu is 120 by 90. Placed
    // right it starts at x 450, placed left at 300 - 120 = 180. Growing up puts it at 200 - 90 =
    // 110, measured from the top of the parent and not of the item.
    const RECT screen = R(0, 0, 1000, 800);
    const RECT parent = R(300, 200, 150, 200);
    const RECT item = R(301, 240, 148, 30);
    // The older menus decide the direction of the chain, and the screen can overrule it. With the
    // parent at x 60, growing left would give 60 - 120 = -60, so the submenu goes to the parent's
    // right edge at 210. With an item at y 750, 750 + 90 passes 800, so it moves up to 660.
    struct Case {
        const char* what;
        RECT parent, item;
        std::vector<RECT> older;
        RECT expected;
    } cases[] = {
        {"to the right of its menu, level with the item", parent, item, {}, R(450, 240, 120, 90)},
        {"an older menu to the right: the chain grows left",
         parent,
         item,
         {R(460, 100, 150, 200)},
         R(180, 240, 120, 90)},
        {"an older menu below: the chain grows up", parent, item, {R(250, 420, 150, 200)}, R(450, 110, 120, 90)},
        {"an older menu neither right nor below: right", parent, item, {R(100, 100, 150, 200)}, R(450, 240, 120, 90)},
        {"past the right edge: left of its menu",
         R(850, 200, 150, 200),
         R(851, 240, 148, 30),
         {},
         R(730, 240, 120, 90)},
        {"past the bottom: moved up by its height",
         R(300, 650, 150, 150),
         R(301, 750, 148, 30),
         {},
         R(450, 660, 120, 90)},
        {"above the top after growing up: level with the item",
         R(300, 0, 150, 200),
         R(301, 40, 148, 30),
         {R(250, 220, 150, 100)},
         R(450, 40, 120, 90)},
        {"before the left edge after growing left: right of its menu",
         R(60, 200, 150, 200),
         R(61, 240, 148, 30),
         {R(220, 100, 150, 200)},
         R(210, 240, 120, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item comes before the parent here, the other way round than in the table. Both are
        // RECTs, so swapping them would still compile.
        RECT got = PlaceSubmenu({c.item, c.parent, {120, 90}, screen, c.older});
        EXPECT_EQ(got, c.expected) << got.left << "," << got.top << " " << got.Width() << "x" << got.Height();
    }
}

// Gives each test an owner window with a button from which menus are opened. Open menus are
// tracked in the ContextMenuObserver singleton, which outlives a test, so TearDown has to leave it
// empty or the next test's counts would be off.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = uitest::OpenWindow(L"<Button name='menuBtn' width='80' height='28'/>", 300, 200);
        owner->GetHWND()->move(0, 0);
        owner->GetPaintManager().SetSkinFolder(L"");
    }
    // The menus go first, and the event loop runs until they have left the observer; only then is
    // the owner closed. A test that closed the owner itself has set it to null.
    void TearDown() override {
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        uitest::RunUntil([] { return OpenMenus() == 0; });
        if (owner) uitest::CloseWindow(owner);
    }
    // Counts submenus as well: a menu with one open submenu gives 2. The count may drop only after
    // the event loop has run, which is why tests wait for it with RunUntil.
    static size_t OpenMenus() { return ContextMenuObserver::Instance().Receivers().size(); }

    // Returns null when Init fails, so callers assert on the result before using it. A test may
    // also pass the name of a menu file as xml. Pumping lets the menu appear and settle before
    // positions are read.
    CMenuWnd* Open(POINT at, const std::wstring& xml = menutest::kMenuXml) {
        auto* menu = new CMenuWnd();
        if (!menu->Init(owner->Find(L"menuBtn"), xml, {}, at)) return nullptr;
        uitest::Pump(3);
        return menu;
    }
    // The menu window on top (the one holding the pointer).
    static QWidget* Top() { return QApplication::activePopupWidget(); }
    // Hovers an item of any open menu. The events go to the popup on top, since that is the one
    // holding the pointer, so the item's centre is converted to screen coordinates and then into
    // those of the top popup. The result may lie outside that popup, for instance when the item
    // belongs to the first menu while a submenu is open.
    static void MoveTo(CMenuWnd* menu, const wchar_t* item) {
        QPoint global = menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(item)));
        // Two steps: a move to where the pointer already is would not count.
        for (QPoint step : {global - QPoint(8, 0), global}) QTest::mouseMove(Top(), Top()->mapFromGlobal(step));
        uitest::Pump(3);
    }
    // Sends the click to the top popup with the same conversion as MoveTo, but without hovering
    // first. At least one menu must be open, or Top() is null.
    static void ClickOn(CMenuWnd* menu, const wchar_t* item) {
        QPoint global = menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(item)));
        QTest::mouseClick(Top(), Qt::LeftButton, {}, Top()->mapFromGlobal(global));
    }
    // Null while the item has no submenu open. The name must belong to a menu item found from this
    // menu, because the lookup is not checked.
    static CMenuWnd* Submenu(CMenuWnd* menu, const wchar_t* item) {
        return static_cast<CMenuElementUI*>(menu->FindControl(item)->GetInterface(kMenuElementInterface))->GetSubmenu();
    }

    uitest::TestWindow* owner = nullptr;
};

TEST_F(MenuTest, HoverOpensASubmenuBesideTheItemAndASiblingClosesIt) {
    CMenuWnd* menu = Open({100, 100});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetHWND()->pos(), QPoint(100, 100));
    // Three visible rows of 30 plus 10 make 100; the hidden submenu items add nothing.
    EXPECT_EQ(menu->GetHWND()->height(), 3 * 30 + 10);
    // Submenu items stay inside their item, hidden, until the submenu opens.
    EXPECT_FALSE(menu->FindControl(L"toDesktop")->IsVisible());

    MoveTo(menu, L"sendTo");
    CMenuWnd* sub = Submenu(menu, L"sendTo");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(OpenMenus(), 2u);
    const QRect menuRect = menu->GetHWND()->frameGeometry(), subRect = sub->GetHWND()->frameGeometry();
    // QRect::right() is left + width - 1, so the extra 1 means that the two windows touch without
    // a gap or an overlap.
    EXPECT_EQ(subRect.left(), menuRect.right() + 1);
    EXPECT_EQ(subRect.top(), menu->GetHWND()->mapToGlobal(QPoint(0, menu->FindControl(L"sendTo")->GetPos().top)).y());
    EXPECT_EQ(subRect.height(), 4 * 30 + 10);  // the skin's menu inset
    EXPECT_TRUE(sub->FindControl(L"toMail")->IsVisible());

    // Moving within the submenu keeps it; a leaf of the first menu closes it.
    MoveTo(sub, L"toMail");
    EXPECT_EQ(OpenMenus(), 2u);
    MoveTo(menu, L"settings");
    // The submenu may close a little after the pointer has moved, so the count is waited for.
    ASSERT_TRUE(uitest::RunUntil([&] { return OpenMenus() == 1; }));
    EXPECT_EQ(Submenu(menu, L"sendTo"), nullptr);
    // The items went back to their item, hidden; the item opens its submenu again.
    EXPECT_FALSE(menu->FindControl(L"toMail")->IsVisible());
    MoveTo(menu, L"sendTo");
    ASSERT_NE(Submenu(menu, L"sendTo"), nullptr);
    EXPECT_NE(Submenu(menu, L"sendTo")->FindControl(L"toMail"), nullptr);
}

TEST_F(MenuTest, ClosingRules) {
    struct Case {
        const char* what;
        // Receives the first menu and its open submenu, so each action starts with two menus, and
        // menusLeft says how many of them remain.
        std::function<void(CMenuWnd* menu, CMenuWnd* sub)> act;
        size_t menusLeft;
    } cases[] = {
        {"Escape closes the newest menu only", [](CMenuWnd*, CMenuWnd*) { QTest::keyClick(Top(), Qt::Key_Escape); }, 1},
        {"a press outside every menu closes them all",
         [](CMenuWnd*, CMenuWnd*) { QTest::mouseClick(Top(), Qt::LeftButton, {}, Top()->mapFromGlobal(QPoint(5, 5))); },
         0},
        {"a leaf in the submenu closes them all", [](CMenuWnd*, CMenuWnd* sub) { ClickOn(sub, L"toMail"); }, 0},
        {"a disabled leaf closes nothing", [](CMenuWnd*, CMenuWnd* sub) { ClickOn(sub, L"toDisk"); }, 2},
        {"a right press on a leaf closes nothing",
         [](CMenuWnd*, CMenuWnd* sub) {
             QPoint global = sub->GetHWND()->mapToGlobal(uitest::Centre(sub->FindControl(L"toMail")));
             QTest::mouseClick(Top(), Qt::RightButton, {}, Top()->mapFromGlobal(global));
         },
         2},
        {"an activated leaf (Return, double click) closes them all",
         [](CMenuWnd*, CMenuWnd* sub) {
             MoveTo(sub, L"toMail");
             // Called directly instead of through a key. It closes the menus without an item click
             // reaching the owner, so the total of 1 after the loop comes from the toMail click
             // alone.
             sub->FindControl(L"toMail")->Activate();
         },
         0},
        {"the broadcast for a menu's descendants closes its submenu",
         [](CMenuWnd* menu, CMenuWnd*) {
             // The message carries the window whose descendants are to close; that menu itself
             // stays open.
             ContextMenuObserver::Instance().Broadcast({kMenuCloseDescendants, menu->GetHWND()});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMenuWnd* menu = Open({100, 100});
        ASSERT_NE(menu, nullptr);
        MoveTo(menu, L"sendTo");
        CMenuWnd* sub = Submenu(menu, L"sendTo");
        ASSERT_NE(sub, nullptr);
        c.act(menu, sub);
        // Where two menus should remain, the count is right from the start, and RunUntil alone
        // would pass at once. Pumping first gives a wrong close the time to happen.
        uitest::Pump(5);
        EXPECT_TRUE(uitest::RunUntil([&] { return OpenMenus() == c.menusLeft; }));
        // Clears whatever the case left open, so that the next one starts from no menus.
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
    }
    // Only the leaf clicked on its own row reached the owner.
    EXPECT_EQ(owner->recorder.Count(DUI_MSGTYPE_ITEMCLICK), 1);
}

TEST_F(MenuTest, ItemClickReachesTheOwnerWindowWhileTheItemExists) {
    std::vector<std::wstring> stillThere;
    owner->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType != DUI_MSGTYPE_ITEMCLICK) return;
        // The menus are still open while the owner handles the click.
        stillThere.push_back(msg.pSender->GetName() + L":" + std::to_wstring(OpenMenus()));
    };
    CMenuWnd* menu = Open({100, 100});
    ASSERT_NE(menu, nullptr);
    MoveTo(menu, L"sendTo");
    CMenuWnd* sub = Submenu(menu, L"sendTo");
    ASSERT_NE(sub, nullptr);
    ClickOn(sub, L"toDesktop");
    ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
    EXPECT_EQ(stillThere, std::vector<std::wstring>{L"toDesktop:2"});

    menu = Open({100, 100});
    ASSERT_NE(menu, nullptr);
    // The same for a leaf of the first menu, with no submenu involved.
    ClickOn(menu, L"open");
    ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
    EXPECT_EQ(owner->recorder.Count(DUI_MSGTYPE_ITEMCLICK, L"open"), 1);
}

TEST_F(MenuTest, ReturnChoosesTheHighlightedItemAsAClickDoes) {
    struct Case {
        const char* what;
        std::vector<const wchar_t*> hovered;  // in turn, each in the newest menu
        bool escapeFirst;                     // closes the newest menu before the key
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const wchar_t* chosen;  // reaches the owner as "itemclick"; null: nothing does
        size_t menusLeft;
    } cases[] = {
        {"Return on a leaf", {L"settings"}, false, Qt::Key_Return, {}, L"settings", 0},
        {"keypad Enter on a leaf of a submenu",
         {L"sendTo", L"toMail"},
         false,
         Qt::Key_Enter,
         Qt::KeypadModifier,
         L"toMail",
         0},
        {"Return on an item opens its submenu", {L"sendTo"}, true, Qt::Key_Return, {}, nullptr, 2},
        {"Return with nothing highlighted", {}, false, Qt::Key_Return, {}, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner lives through all the cases, so its recorder is emptied to make the counts
        // below apply to this case only.
        owner->recorder.seen.clear();
        CMenuWnd* newest = Open({100, 100});
        ASSERT_NE(newest, nullptr);
        for (const wchar_t* item : c.hovered) {
            MoveTo(newest, item);
            // Follows the chain: hovering sendTo opens a submenu, so the next name, toMail, is
            // looked up there. A leaf opens nothing, and newest stays as it is.
            if (CMenuWnd* sub = Submenu(newest, item)) newest = sub;
        }
        // Escape closes the submenu that hovering opened and leaves sendTo highlighted in the
        // first menu. Return must then take the count from 1 back to 2.
        if (c.escapeFirst) {
            QTest::keyClick(Top(), Qt::Key_Escape);
            ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 1; }));
        }
        QTest::keyClick(Top(), c.key, c.modifiers);
        EXPECT_TRUE(uitest::RunUntil([&] { return OpenMenus() == c.menusLeft; }));
        // With nothing highlighted the expected count of 1 holds before the key has any effect;
        // the extra pumping lets an unwanted item click show up in the recorder.
        uitest::Pump(5);
        EXPECT_EQ(owner->recorder.Count(DUI_MSGTYPE_ITEMCLICK), c.chosen ? 1 : 0);
        // The total above rules out additional clicks, and this one checks that the single click
        // came from the right item.
        if (c.chosen) {
            EXPECT_EQ(owner->recorder.Count(DUI_MSGTYPE_ITEMCLICK, c.chosen), 1);
        }
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
    }
}

TEST_F(MenuTest, OwnerWindowClosingClosesItsMenus) {
    CMenuWnd* menu = Open({100, 100});
    ASSERT_NE(menu, nullptr);
    MoveTo(menu, L"sendTo");
    CMenuWnd* sub = Submenu(menu, L"sendTo");
    ASSERT_NE(sub, nullptr);
    uitest::CloseWindow(owner);
    // Set to null so that TearDown does not close the window a second time.
    owner = nullptr;
    EXPECT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
}

TEST_F(MenuTest, SubmenusAtTheRightEdgeOfTheScreenOpenToTheLeftAndTheChainKeepsGoingLeft) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Opened 200 pixels from the right edge, so that the submenu no longer fits on the right and
    // has to go left.
    CMenuWnd* menu = Open({area.right() - 200, 100});
    ASSERT_NE(menu, nullptr);
    MoveTo(menu, L"sendTo");
    CMenuWnd* sub = Submenu(menu, L"sendTo");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetHWND()->frameGeometry().right() + 1, menu->GetHWND()->frameGeometry().left());
    MoveTo(sub, L"more");
    CMenuWnd* third = Submenu(sub, L"more");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(OpenMenus(), 3u);
    // There is room on the right of the second menu (over the first), yet the chain goes on left.
    EXPECT_EQ(third->GetHWND()->frameGeometry().right() + 1, sub->GetHWND()->frameGeometry().left());
}

TEST_F(MenuTest, MenuTakesOnlyMenuItems) {
    CMenuUI menu;
    // A refused label stays with the test, which deletes it at the end. The accepted item belongs
    // to the menu and must not be deleted here.
    auto* label = new CLabelUI();
    EXPECT_FALSE(menu.Add(label));
    EXPECT_FALSE(menu.AddAt(label, 0));
    EXPECT_EQ(menu.GetItemIndex(label), -1);
    auto* item = new CMenuElementUI();
    EXPECT_TRUE(menu.Add(item));
    EXPECT_EQ(menu.GetItemIndex(item), 0);
    EXPECT_FALSE(menu.SetItemIndex(label, 0));
    delete label;
}

TEST_F(MenuTest, MenuFilesHoldTheirItemsInOrder) {
    struct Case {
        const wchar_t* file;
        std::vector<std::wstring> items;
    } cases[] = {
        {L"shell_iocn_menu.xml",
         {L"shell_icon_menu_show_frame", L"shell_icon_menu_show_float", L"user_menu_logout", L"user_menu_login",
          L"user_menu_reg", L"shell_icon_menu_show_settings", L"shell_icon_menu_open_url", L"shell_icon_menu_exit"}},
        {L"usermenu.xml", {L"user_menu_logout", L"user_menu_login", L"user_menu_reg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.file).toStdString());
        CMenuWnd* menu = Open({50, 50}, c.file);
        ASSERT_NE(menu, nullptr);
        // The cast relies on the root of a menu file answering to kMenuInterface.
        auto* list = static_cast<CMenuUI*>(menu->GetPaintManager().GetRoot()->GetInterface(kMenuInterface));
        ASSERT_NE(list, nullptr);
        std::vector<std::wstring> names;
        for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetItemAt(i)->GetName());
        EXPECT_EQ(names, c.items);
        // A row of 30 for each item plus 10: eight items give 250, three give 100.
        EXPECT_EQ(menu->GetHWND()->height(), static_cast<int>(c.items.size()) * 30 + 10);
        const std::string png = MARLET_BINARY_DIR "/test/" + QString::fromWCharArray(c.file).toStdString() + ".png";
        EXPECT_TRUE(uitest::GrabToPng(menu->GetHWND(), png));
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        ASSERT_TRUE(uitest::RunUntil([] { return OpenMenus() == 0; }));
    }
}

TEST_F(MenuTest, RendersAMenuWithAnOpenSubmenu) {
    CMenuWnd* menu = Open({20, 20});
    ASSERT_NE(menu, nullptr);
    MoveTo(menu, L"sendTo");
    CMenuWnd* sub = Submenu(menu, L"sendTo");
    ASSERT_NE(sub, nullptr);
    // Highlights an item of the submenu, so that the picture shows that state too.
    MoveTo(sub, L"toMail");
    // The smallest rectangle around both menus, widened by 20 on each side as a margin.
    const QRect all =
        menu->GetHWND()->frameGeometry().united(sub->GetHWND()->frameGeometry()).adjusted(-20, -20, 20, 20);
    // Twice the size in pixels with a device pixel ratio of 2: painting still uses screen units,
    // but the picture comes out at double resolution.
    QImage image(all.size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0xF5, 0xF7, 0xFA));
    QPainter painter(&image);
    // Each menu is drawn at its place relative to the corner of the whole area. The submenu comes
    // last, so it would cover the first menu where they overlap.
    for (CMenuWnd* window : {menu, sub})
        painter.drawPixmap(window->GetHWND()->frameGeometry().topLeft() - all.topLeft(), window->GetHWND()->grab());
    // The painter has to let go of the image before it is saved.
    painter.end();
    EXPECT_TRUE(uitest::SavePng(image, MARLET_BINARY_DIR "/test/menu.png"));
}

}  // namespace
