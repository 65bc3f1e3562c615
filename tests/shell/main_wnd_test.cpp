// The main window offscreen against a live marlet-server: sign-in, logout and exit with the
// confirmation answered by a click or a key, exit while the server is gone, and the messages
// other parts post to the window.
#include "main_wnd_support.h"

#include "client/local_path.h"
#include "client/text_encoding.h"
#include "controls/MenuWnd.h"
#include "controls/UILinkButton.h"
#include "platform/desktop/tray_icon.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "shell/MainMessages.h"
#include "shell/SignOutReply.h"
#include "shell/UiResultDelivery.h"
#include "transfer/task_manager.h"

#include <signal.h>

namespace {

using namespace shelltest;
using DuiLib::CControlUI;

// The tests post the messages that the menus, the tray icon and the system send to the main
// window, or click its controls, then wait in the event loop for the outcome. That outcome is read
// in several places: the window, LocalPaths, the MarletClient session and the modes recorded by
// the login seam. Modal questions are answered by DialogAnswer objects whose timers keep firing
// inside the dialog's own loop, so one must be alive while its dialog runs. Where nothing is
// expected to happen, a test pumps for a while first, as there is no event to wait for.
bool Shown(CMainWnd& window) { return window.GetHWND()->isVisible(); }

// A click on a menu item, delivered as the toolkit gets it: to the popup holding the pointer.
void ClickMenuItem(DuiLib::CMenuWnd* menu, const wchar_t* item) {
    // Without these rounds the new menu may not be laid out yet, and the centre of its item would
    // be wrong.
    uitest::Pump(3);
    const QPoint global = menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(item)));
    QWidget* popup = QApplication::activePopupWidget();
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(global));
}

TEST_F(MainWindowTest, SignInShowsTheWindowAndSetsUpTheUsersTransfers) {
    // Limits the user chose earlier, in the user's own settings file.
    LocalPaths::SetCurrentAccount(L"demo@marlet.local");
    // The file lies in the account's own folder and is written before the window exists, so the
    // limits checked below must come from the sign-in reading it.
    const CSettingsFile userFile(ToLocalPath(LocalPaths::MakeUserFolder(L"demo@marlet.local") + L"config.ini"));
    ASSERT_TRUE(settings::WriteCommonSettings(userFile, {300, 500, 4}));

    CMainWnd& window = Open();
    // One entry of mode 0: the window asked for the login once, by itself, when it was created.
    ASSERT_EQ(m_login.modes, std::vector<int>{0});
    ASSERT_TRUE(LocalPaths::IsSignedIn());
    EXPECT_TRUE(window.IsMainWindowShown());
    EXPECT_TRUE(Shown(window));
    // The transfer database goes into the signed-in user's folder, so each account keeps its own.
    EXPECT_EQ(MarletClient::Config.GetDbFilePath(), WideToAnsi(LocalPaths::GetUserFolder()));
    EXPECT_EQ(MarletClient::Config.GetMaxUploadSpeed(), 300);
    EXPECT_EQ(MarletClient::Config.GetMaxDownloadSpeed(), 500);
    EXPECT_EQ(MarletClient::Config.GetMaxRetry(), 4);
    EXPECT_EQ(std::wstring(window.Find(L"accountLbl")->GetText()), L"demo@marlet.local");
    EXPECT_EQ(static_cast<DuiLib::CTabLayoutUI*>(window.Find(L"frameswitch"))->GetCurSel(), 0);
    EXPECT_TRUE(uitest::RunUntil([&] {
        // Only the beginning is compared, so the text after the colon is free to change.
        return std::wstring(window.Find(L"lblnotifymsg")->GetText())
            .starts_with(L"亲，欢迎使用Marlet，详情请浏览网站：");
    }));
    EXPECT_FALSE(window.Find(L"myUserInfoWnd")->IsVisible());
}

TEST_F(MainWindowTest, PageOptionsSwitchPagesAndZoomButtonsSwap) {
    CMainWnd& window = Open();
    auto* pages = static_cast<DuiLib::CTabLayoutUI*>(window.Find(L"frameswitch"));
    const std::vector<std::wstring> options{L"mynetdisk", L"myshare", L"myphoto", L"mytransstatus", L"mysettings"};
    // Page 0 is current after the sign-in, so the order starts elsewhere and each click has to
    // change the page. Click number one, for example, is on options[3], mytransstatus, and must
    // select index 3.
    for (int page : {3, 1, 4, 2, 0}) {
        uitest::Click(window.GetHWND(), uitest::Centre(window.Find(options[page].c_str())));
        ASSERT_TRUE(uitest::RunUntil([&] { return pages->GetCurSel() == page; })) << page;
    }
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"maxBtn")));
    ASSERT_TRUE(uitest::RunUntil([&] { return window.Find(L"restoreBtn")->IsVisible(); }));
    EXPECT_FALSE(window.Find(L"maxBtn")->IsVisible());
    // The offscreen screen is narrower than the window's least width, so the restore comes as
    // the system command its button sends.
    window.PostMessage(DuiLib::WM_SYSCOMMAND, DuiLib::SC_RESTORE, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return window.Find(L"maxBtn")->IsVisible(); }));
    EXPECT_FALSE(window.Find(L"restoreBtn")->IsVisible());
}

TEST_F(MainWindowTest, TheCaptionBandDragsExceptOverItsButtonsAndTabs) {
    CMainWnd& window = Open();
    // Asks the paint manager directly whether a point counts as caption, so no window has to be
    // dragged.
    auto caption = [&](QPoint at) { return window.GetPaintManager().IsCaptionPoint({at.x(), at.y()}); };
    const QPoint settings = uitest::Centre(window.Find(L"settingBtn"));
    // Stays at the height of the settings button and goes 200 pixels to its left, which keeps the
    // point inside the band.
    EXPECT_TRUE(caption(QPoint(settings.x() - 200, settings.y())));  // the empty band and the account
    EXPECT_FALSE(caption(settings));
    EXPECT_FALSE(caption(uitest::Centre(window.Find(L"closeBtn"))));
    EXPECT_FALSE(caption(uitest::Centre(window.Find(L"myshare"))));
    EXPECT_FALSE(caption(uitest::Centre(window.Find(L"frameswitch"))));
}

TEST_F(MainWindowTest, SettingsMenuItemsReachTheWindow) {
    CMainWnd& window = Open();
    auto openMenu = [&] {
        uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"settingBtn")));
        DuiLib::CMenuWnd* menu = nullptr;
        // The result of the wait is not checked here: on a timeout menu is still null, and the
        // caller asserts on that.
        uitest::RunUntil([&] {
            const auto& open = DuiLib::ContextMenuObserver::Instance().Receivers();
            menu = open.empty() ? nullptr : dynamic_cast<DuiLib::CMenuWnd*>(open.back());
            return menu != nullptr;
        });
        return menu;
    };
    DuiLib::CMenuWnd* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Opened at the click point, inside the screen.
    const QPoint button = window.GetHWND()->mapToGlobal(uitest::Centre(window.Find(L"settingBtn")));
    const DuiLib::RECT placed = menu->GetWindowRect();
    // A menu without room to the right of the click may open to its left. For a click at x = 900
    // it must therefore either start or end at 900.
    EXPECT_TRUE(placed.left == button.x() || placed.right == button.x());
    // A signed-in user cannot ask for another login from the menu.
    EXPECT_FALSE(menu->FindControl(L"user_menu_login")->IsEnabled());
    EXPECT_EQ(std::wstring(menu->FindControl(L"shell_icon_menu_show_frame")->GetText()), L" 隐藏主窗口");
    ClickMenuItem(menu, L"shell_icon_menu_show_frame");
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(window); }));
    EXPECT_FALSE(window.IsMainWindowShown());
    // The first menu must be gone before the tray is used, or the next wait would be met at once
    // by the old one.
    ASSERT_TRUE(uitest::RunUntil([] { return DuiLib::ContextMenuObserver::Instance().Receivers().empty(); }));

    // The tray's right button opens the same menu at the pointer.
    window.PostMessage(platform::kTrayIconMessage, 0, platform::kTrayContextClick);
    ASSERT_TRUE(uitest::RunUntil([] { return !DuiLib::ContextMenuObserver::Instance().Receivers().empty(); }));
    auto* trayMenu = dynamic_cast<DuiLib::CMenuWnd*>(DuiLib::ContextMenuObserver::Instance().Receivers().back());
    ASSERT_NE(trayMenu, nullptr);
    // The same item now offers to show the window, because the text follows the window's state at
    // the time the menu opens.
    EXPECT_EQ(std::wstring(trayMenu->FindControl(L"shell_icon_menu_show_frame")->GetText()), L" 显示主窗口");
    ClickMenuItem(trayMenu, L"shell_icon_menu_show_frame");
    ASSERT_TRUE(uitest::RunUntil([&] { return Shown(window); }));
}

TEST_F(MainWindowTest, CloseButtonHidesAndTheTrayDoubleClickBringsItBackOnlyWhileSignedIn) {
    CMainWnd& window = Open();
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"closeBtn")));
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(window); }));
    EXPECT_FALSE(window.IsMainWindowShown());
    window.PostMessage(platform::kTrayIconMessage, 0, platform::kTrayDoubleClick);
    ASSERT_TRUE(uitest::RunUntil([&] { return Shown(window); }));

    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"closeBtn")));
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(window); }));
    // Ends the sign-in behind the window's back, so the only thing that differs from the first
    // double click is the account state.
    LocalPaths::OnLogoutSucceeded();
    window.PostMessage(platform::kTrayIconMessage, 0, platform::kTrayDoubleClick);
    // Gives a window that wrongly reappears the time to do so before the check.
    uitest::Pump(10);
    EXPECT_FALSE(Shown(window));
}

TEST_F(MainWindowTest, LogoutAnsweredYesByClickSignsOutAndAsksForTheLoginAgain) {
    CMainWnd& window = Open();
    // The login offered after the logout must not sign in again, or the signed-out state below
    // could not be seen.
    m_login.signIn = false;
    DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    window.PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 2; }));
    EXPECT_EQ(yes.Shown(), L"是否要注销？");
    // Mode 1 marks the login that follows a logout; the one at the start has mode 0.
    EXPECT_EQ(m_login.modes.back(), 1);
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    EXPECT_FALSE(Shown(window));
    EXPECT_FALSE(window.IsQuitting());
}

TEST_F(MainWindowTest, LogoutAnsweredNoByEscapeKeepsTheSession) {
    CMainWnd& window = Open();
    // With a null button the answer is given by the key, here Escape, which must count as a no.
    DialogAnswer no("Common_Confirm_Dlg", nullptr, Qt::Key_Escape);
    window.PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return no.Answered(); }));
    // The dialog has only just been answered; a sign-out or a new login started by mistake would
    // show up in these rounds.
    uitest::Pump(20);
    EXPECT_TRUE(LocalPaths::IsSignedIn());
    EXPECT_NE(MarletClient::GetUserSession(), nullptr);
    EXPECT_EQ(m_login.modes.size(), 1u);
}

// The sign-out drops the session whatever the service answers: the window signs out too and
// offers the login again.
TEST_F(MainWindowTest, PlainLogoutWithTheServerGoneTellsWhyAndSignsOutAnyway) {
    CMainWnd& window = Open();
    // The server is killed after the sign-in, so the session is real but the sign-out request can
    // get no answer.
    m_server->stop(SIGKILL);
    m_login.signIn = false;
    DialogAnswer yes("Common_Confirm_Dlg", nullptr, Qt::Key_Return);
    window.PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return yes.Answered(); }));
    DialogAnswer notice("Common_Msg_Dlg", L"ButtonOK");
    // Waits for both the notice and the second login, so the test does not depend on which is seen
    // first.
    ASSERT_TRUE(uitest::RunUntil([&] { return notice.Answered() && m_login.modes.size() == 2; }));
    EXPECT_EQ(notice.Shown(), kSignOutNoAnswer);
    EXPECT_EQ(m_login.modes.back(), 1);
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    EXPECT_EQ(std::wstring(window.Find(L"accountLbl")->GetText()), L"");
    EXPECT_FALSE(window.IsQuitting());

    // The login from the menu is open to the user again.
    window.PostMessage(WM_MENU_COMMAND, kCommandLogin, 0);
    // The third request proves that no state left over from the failed sign-out keeps the login
    // closed.
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 3; }));
}

TEST_F(MainWindowTest, ExitByCloseRequestSignsOutAndEndsTheProgram) {
    CMainWnd& window = Open();
    DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    // The system's close command asks whether to exit, unlike the window's own close button, which
    // only hides it.
    window.PostMessage(DuiLib::WM_SYSCOMMAND, DuiLib::SC_CLOSE, 0);
    // WaitForQuit also records that a quit was seen. TearDown needs this to use the quit up, so
    // that the event loops of later tests run.
    ASSERT_TRUE(WaitForQuit());
    EXPECT_EQ(yes.Shown(), L"是否要退出Marlet？");
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    EXPECT_FALSE(Shown(window));
    // No login dialog between the sign-out and the end.
    EXPECT_EQ(m_login.modes.size(), 1u);
}

TEST_F(MainWindowTest, ExitWithTheServerStoppedTellsWhyAndEndsAnyway) {
    CMainWnd& window = Open();
    // Makes sure the task manager is running beforehand, so that the last check of the test shows
    // a real change.
    ASSERT_TRUE(CTaskManager::GetInstance()->IsInited());
    m_server->stop(SIGTERM);
    // Both answers are set up before the request, because the question and the notice follow each
    // other within the same wait. Each object reacts only to its own window class.
    DialogAnswer yes("Common_Confirm_Dlg", nullptr, Qt::Key_Return);
    DialogAnswer notice("Common_Msg_Dlg", nullptr, Qt::Key_Return);
    window.PostMessage(DuiLib::WM_CLOSE, DuiLib::IDCLOSE, 0);
    ASSERT_TRUE(WaitForQuit());
    EXPECT_TRUE(yes.Answered());
    EXPECT_EQ(notice.Shown(), kSignOutNoAnswer);
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    // The transfers were paused, saved and their database closed.
    EXPECT_FALSE(CTaskManager::GetInstance()->IsInited());
}

TEST_F(MainWindowTest, ExitAnsweredNoKeepsRunningAndASecondRequestMeanwhileAsksNothing) {
    CMainWnd& window = Open();
    DialogAnswer no("Common_Confirm_Dlg", L"ButtonNO");
    // Both requests are in the queue before the event loop runs, so the second one is already
    // waiting when the question for the first opens.
    window.PostMessage(DuiLib::WM_CLOSE, DuiLib::IDCLOSE, 0);
    window.PostMessage(DuiLib::WM_CLOSE, DuiLib::IDCLOSE, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return no.Answered(); }));
    // Waits longer than the 500 ms after which DialogAnswer answers the same dialog again. A
    // question left open or a second one would thus raise the count above 1.
    uitest::RunUntil([] { return false; }, 700);
    EXPECT_EQ(no.Answers(), 1);
    EXPECT_FALSE(window.IsQuitting());
    EXPECT_TRUE(LocalPaths::IsSignedIn());
}

TEST_F(MainWindowTest, NoticeShowsItsOwnCopyOfTheText) {
    CMainWnd& window = Open();
    {
        // The string dies at the closing brace, before the event loop has delivered the notice, so
        // the text shown later must come from a copy.
        const std::wstring gone = L"添加上传任务失败，未知错误";
        PostNotice(kNoticeFailure, gone);
    }
    DialogAnswer ok("Common_Msg_Dlg", L"ButtonOK");
    ASSERT_TRUE(uitest::RunUntil([&] { return ok.Answered(); }));
    EXPECT_EQ(ok.Shown(), L"添加上传任务失败，未知错误");
    EXPECT_FALSE(window.IsQuitting());
}

TEST_F(MainWindowTest, LoginRequestsOnlyWhileSignedOut) {
    CMainWnd& window = Open();
    // Signed in: neither a second login nor the post-logout dialog opens.
    window.PostMessage(WM_MENU_COMMAND, kCommandLogin, 0);
    window.PostMessage(WM_SHOW_LOGIN, 1, 0);
    // Neither request may do anything, so there is only time to let pass; the single mode recorded
    // is the one from Open().
    uitest::Pump(20);
    EXPECT_EQ(m_login.modes.size(), 1u);

    // The account state and the client session are separate and are both cleared, without going
    // through the window's own logout, which would offer a login itself.
    LocalPaths::OnLogoutSucceeded();
    MarletClient::oCurrentUserSession.Store(nullptr);
    // A login dialog already on screen is brought forward, never joined by a second one.
    uitest::TestWindow* open = uitest::OpenWindow(L"<Control/>");
    // The window stands in for a login dialog and starts hidden, so its becoming visible shows
    // that the request reached it.
    open->ShowWindow(false);
    m_login.openDialog = open;
    window.PostMessage(WM_MENU_COMMAND, kCommandLogin, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return open->GetHWND()->isVisible(); }));
    EXPECT_EQ(m_login.modes.size(), 1u);
    // The seam must forget the window before it is closed, or activeLogin would hand out a
    // dangling pointer.
    m_login.openDialog = nullptr;
    uitest::CloseWindow(open);

    window.PostMessage(WM_SHOW_LOGIN, 1, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 2; }));
    EXPECT_EQ(m_login.modes.back(), 1);
    // The login from the menu sets the user up and shows the window like every other login.
    EXPECT_TRUE(Shown(window));
    // The seam's signIn is still true, so this second login signs the demo account in again.
    EXPECT_TRUE(LocalPaths::IsSignedIn());

    window.PostMessage(WM_MENU_COMMAND, kCommandRegister, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.registrations == 1; }));
}

TEST_F(MainWindowTest, ALoginDialogThatCannotBeMadeEndsTheProgram) {
    // Run still records the mode before it reports the failure, so the wait inside Open() ends as
    // usual.
    m_login.created = false;
    Open();
    EXPECT_TRUE(WaitForQuit());
}

// Results and notices still queued when the program ends are freed, never run or shown (the
// sanitizer's leak check sees anything left).
TEST_F(MainWindowTest, QuitDropsQueuedResultsAndNotices) {
    CMainWnd& window = Open();
    // The callback is passed without captures, so the counter has to be static. It is set to zero
    // separately because a static keeps its value when the test is repeated in one process.
    static int handled = 0;
    handled = 0;
    // Posted first, so that the result and the notice below are queued behind the quit.
    window.PostMessage(WM_QUIT_PROGRAM, 1, 0);
    Json::Value result(Json::objectValue);
    result["code"] = 0;
    PostToUiThread(result, new UiCallbackRecord{[](Json::Value&, void*) { ++handled; }, nullptr});
    PostNotice(kNoticeSuccess, L"不应显示");
    ASSERT_TRUE(WaitForQuit());
    // Leaves time for a callback or a notice dialog that was wrongly kept to appear after the
    // quit.
    uitest::Pump(10);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(OpenWindowOfClass(QStringLiteral("Common_Msg_Dlg")), nullptr);
    // Nothing reaches the window any more.
    PostNotice(kNoticeSuccess, L"不应显示");
    uitest::Pump(10);
    EXPECT_EQ(OpenWindowOfClass(QStringLiteral("Common_Msg_Dlg")), nullptr);
}

TEST_F(MainWindowTest, MainWindowLooksFinishedAfterSignIn) {
    CMainWnd& window = Open();
    // A fixed client size keeps the picture independent of the size the window opens with.
    window.ResizeClient(1000, 680);
    // Waits until the welcome line has stopped moving, so the picture does not catch it halfway.
    ASSERT_TRUE(uitest::RunUntil(
        [&] { return !static_cast<DuiLib::CLinkButtonUI*>(window.Find(L"lblnotifymsg"))->IsSliding(); }));
    uitest::Pump();
    EXPECT_TRUE(uitest::GrabToPng(window.GetHWND(), MARLET_BINARY_DIR "/test/screens/main_window.png"));
}

}  // namespace
