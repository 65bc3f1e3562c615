// Journeys with real input: the toolkit's windows on a private X server (Xvfb, no window
// manager), keys and pointer driven by xdotool through the X server like a user would.
#include "journey_support.h"

#include <gtest/gtest.h>

#include <QTimer>

using namespace DuiLib;
using uitest::ClickAt;
using uitest::Num;
using uitest::ScreenCentre;
using uitest::XDo;

namespace {

// Initialising this constant calls XServer(), which starts the server and sets DISPLAY and
// QT_QPA_PLATFORM during static initialisation. The value is not read; a failed start shows up in
// SetUp as a skip.
[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

struct Journey : ::testing::Test {
    void SetUp() override {
        // The skip returns from SetUp before the application is created and keeps the test body
        // from running.
        if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
        uitest::App();
    }
};

// Records the caption messages the toolkit sends for the application.
class CaptionWindow : public uitest::TestWindow {
public:
    using TestWindow::TestWindow;
    // Notes the message and then hands it to the base class with handled untouched, so recording
    // does not change how the window reacts.
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (msg == WM_NCMOUSEMOVE || msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDOWN) messages.push_back(msg);
        return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    std::vector<UINT> messages;
};

// Builds a menu of three items named from the prefix, so an open menu and its submenu can be told
// apart (m0 to m2, s0 to s2). The size fits the rows: 3 * 24 = 72. The flag behind destroyed lets
// the test see the window go after it closes by itself.
uitest::TestWindow* OpenMenuAt(QWidget* owner, const std::wstring& prefix, QPoint at, bool* destroyed) {
    std::wstring xml = L"<Window size='140,72'><List name='items' header='hidden' bkcolor='#FFFFFFFF'>";
    for (int i = 0; i < 3; ++i)
        xml += L"<ListLabelElement name='" + prefix + std::to_wstring(i) + L"' text='" + prefix + std::to_wstring(i) +
               L"' height='24'/>";
    auto* menu = new uitest::TestWindow(xml + L"</List></Window>", destroyed);
    menu->Create(owner, L"menu", WS_POPUP, UI_WNDSTYLE_EX_MENU | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, at.x(), at.y(), 140,
                 72);
    menu->ShowWindow();
    uitest::RunUntil([&] { return menu->GetHWND()->isVisible(); });
    uitest::Pump(5);
    return menu;
}

}  // namespace

TEST_F(Journey, InPlaceRenameTakesTypedKeysAndSurvivesAWindowSwitch) {
    uitest::TestWindow* window = uitest::OpenWindow(
        L"<List name='list' header='hidden'><ListContainerElement name='row' height='30'><Label name='n' text='旧名'/>"
        L"</ListContainerElement></List>",
        400, 200);
    window->GetHWND()->move(100, 100);
    // Real keys go to whichever window has the X input focus, so nothing may be typed before this
    // window is active.
    ASSERT_TRUE(uitest::RunUntil([&] { return QApplication::activeWindow() == window->GetHWND(); }));
    auto* edit = new CEditUI;
    edit->SetName(L"rename");
    static_cast<CContainerUI*>(window->Find(L"row"))->Add(edit);
    edit->SetFocus();
    uitest::Pump(5);
    ASSERT_TRUE(XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("abc")}));
    // xdotool can return before the program has handled the keys, so the text is polled for up to
    // five seconds. On failure the number of characters that did arrive is printed.
    EXPECT_TRUE(uitest::RunUntil([&] { return edit->GetText() == L"abc"; }, 5000)) << edit->GetText().size();

    // Another window of the desktop takes the keyboard and gives it back: no commit.
    uitest::TestWindow* other = uitest::OpenWindow(L"<Button name='b'/>", 200, 100);
    other->GetHWND()->move(700, 100);
    ASSERT_TRUE(uitest::RunUntil([&] { return QApplication::activeWindow() == other->GetHWND(); }));
    uitest::CloseWindow(other);
    window->ShowWindow();
    ASSERT_TRUE(uitest::RunUntil([&] { return QApplication::activeWindow() == window->GetHWND(); }));
    EXPECT_EQ(window->recorder.Count(L"killfocus", L"rename"), 0);
    // Typed without clicking the edit first. The result "abcd" shows that the keyboard came back
    // and that the earlier text was neither lost nor selected and overwritten.
    ASSERT_TRUE(XDo({QStringLiteral("type"), QStringLiteral("d")}));
    ASSERT_TRUE(XDo({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(uitest::RunUntil([&] { return window->recorder.Count(L"return", L"rename") == 1; }, 5000));
    EXPECT_EQ(edit->GetText(), L"abcd");
    uitest::CloseWindow(window);
}

TEST_F(Journey, PopupMenuWithoutActivationClosesOnEscapeAndOnAClickOutside) {
    // Opened the way a tray icon opens it: no owner, no window of the program active.
    bool menuGone = false, subGone = false;
    uitest::TestWindow* menu = OpenMenuAt(nullptr, L"m", QPoint(300, 300), &menuGone);
    ASSERT_TRUE(XDo({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(uitest::RunUntil([&] { return menuGone; }, 5000));

    // The assignment resets the flag and yields the variable itself, so its address can be passed
    // on in the same expression.
    menu = OpenMenuAt(nullptr, L"m", QPoint(300, 300), &(menuGone = false));
    // The submenu touches the menu's right edge, 300 + 140 = 440, and starts level with its second
    // item, 300 + 24 = 324. The menu is its owner.
    uitest::TestWindow* sub = OpenMenuAt(menu->GetHWND(), L"s", QPoint(440, 324), &subGone);
    // The pointer over the menu while the submenu is open: the menu tracks it.
    QPoint m2 = ScreenCentre(menu, L"m2");
    ASSERT_TRUE(XDo({QStringLiteral("mousemove"), Num(m2.x()), Num(m2.y())}));
    EXPECT_TRUE(uitest::RunUntil([&] { return menu->GetPaintManager().GetHover() == menu->Find(L"m2"); }, 5000));
    // A click on the submenu's item reaches it.
    ASSERT_TRUE(ClickAt(ScreenCentre(sub, L"s1")));
    EXPECT_TRUE(uitest::RunUntil([&] { return sub->recorder.Count(L"itemclick", L"s1") == 1; }, 5000));
    // A click far outside closes both.
    ASSERT_TRUE(ClickAt(QPoint(1000, 700)));
    EXPECT_TRUE(uitest::RunUntil([&] { return menuGone && subGone; }, 5000));
}

TEST_F(Journey, DraggingTheCaptionMovesTheWindowAndTellsTheEnd) {
    auto* window = new CaptionWindow(
        L"<Window size='300,200' caption='0,0,0,30'><VerticalLayout><Control height='30' bkcolor='#FFF5F7FA'/>"
        L"<Button name='body'/></VerticalLayout></Window>");
    window->Create(nullptr, L"drag", UI_WNDSTYLE_FRAME, 0);
    window->GetHWND()->move(100, 100);
    window->ShowWindow();
    ASSERT_TRUE(uitest::RunUntil([&] { return window->GetHWND()->isVisible(); }));
    uitest::Pump(5);
    QPoint start = window->GetHWND()->pos();
    // The caption is 30 px high, so y 15 is in its middle, over a plain control that does not take
    // the mouse.
    QPoint grip = window->GetHWND()->mapToGlobal(QPoint(150, 15));
    // One xdotool call presses, moves twice with the button held, and releases, so no other step
    // of the test falls inside the drag.
    ASSERT_TRUE(XDo({QStringLiteral("mousemove"), Num(grip.x()), Num(grip.y()), QStringLiteral("mousedown"),
                     QStringLiteral("1"), QStringLiteral("mousemove"), Num(grip.x() + 40), Num(grip.y() + 30),
                     QStringLiteral("mousemove"), Num(grip.x() + 80), Num(grip.y() + 60), QStringLiteral("mouseup"),
                     QStringLiteral("1")}));
    // The message marks the end of the drag, so the position is final once it has arrived. Two
    // moves were made, yet exactly one message may be recorded.
    EXPECT_TRUE(uitest::RunUntil([&] { return !window->messages.empty(); }, 5000));
    EXPECT_EQ(window->GetHWND()->pos(), start + QPoint(80, 60));
    EXPECT_EQ(window->messages, (std::vector<UINT>{WM_NCMOUSEMOVE}));
    uitest::CloseWindow(window);
}

TEST_F(Journey, AModalDialogLeavesOtherWindowsClickable) {
    uitest::TestWindow* owner = uitest::OpenWindow(L"<Button name='ownerBtn'/>", 300, 200);
    owner->GetHWND()->move(50, 50);
    uitest::TestWindow* other = uitest::OpenWindow(L"<Button name='otherBtn'/>", 300, 200);
    other->GetHWND()->move(700, 50);
    auto* dialog = new uitest::TestWindow(L"<Window size='200,100'><Button name='ok'/></Window>");
    ASSERT_NE(dialog->Create(owner->GetHWND(), L"dialog", UI_WNDSTYLE_DIALOG, 0), nullptr);
    dialog->GetHWND()->move(400, 500);
    // ShowModal runs its own event loop and returns only when the dialog closes, so the clicks
    // must come from a timer set beforehand. The captured locals stay valid because this function
    // is still waiting in ShowModal.
    QTimer::singleShot(300, [&] {
        ClickAt(ScreenCentre(owner, L"ownerBtn"));
        ClickAt(ScreenCentre(other, L"otherBtn"));
        // The owner was clicked first, so by the time the other window reports its click the
        // owner's has had its chance, and the zero count below is not merely early. If the wait
        // times out, the dialog still closes and the test fails instead of hanging.
        uitest::RunUntil([&] { return other->recorder.Count(L"click", L"otherBtn") == 1; }, 5000);
        uitest::Pump(5);
        // The code given to Close is what ShowModal returns.
        dialog->Close(IDOK);
    });
    EXPECT_EQ(dialog->ShowModal(), IDOK);
    EXPECT_EQ(other->recorder.Count(L"click", L"otherBtn"), 1);
    EXPECT_EQ(owner->recorder.Count(L"click", L"ownerBtn"), 0);
    uitest::CloseWindow(other);
    uitest::CloseWindow(owner);
}
