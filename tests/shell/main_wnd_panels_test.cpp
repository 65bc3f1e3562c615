// The settings page, user panel and contacts list inside the main window, against a live
// marlet-server: what a sign-in and a sign-out do to them, the notifications the window hands
// them, and the settings dialog run from the menus.
#include "main_wnd_support.h"

#include "client/local_path.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactRequests.h"
#include "contacts/UIFriends.h"
#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"
#include "controls/UILinkButton.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "settings/ui/SettingsDialog.h"
#include "shell/MainMessages.h"

namespace {

using namespace shelltest;
using DuiLib::CControlUI;

// The tests act on a CMainWnd that is signed in through the fixture's login seam, by clicks,
// posted window messages or notifications sent straight to the paint manager. Effects arrive
// through the event loop, so a test waits with RunUntil before it reads controls by name. The
// seam's switches in m_login are read when a login is asked for, so they have to be set before the
// step that leads to one. Open menus, top-level widgets and the contact groups are shared by the
// whole process, not held by the window.
std::wstring TextIn(CMainWnd& window, const wchar_t* name) {
    CControlUI* control = window.Find(name);
    return control ? std::wstring(control->GetText()) : std::wstring(L"<missing>");
}

// The name has to belong to a tab layout of the window: the cast is unchecked and the result is
// used without a null test.
int TabOf(CMainWnd& window, const wchar_t* name) {
    return static_cast<DuiLib::CTabLayoutUI*>(window.Find(name))->GetCurSel();
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper only; the test
// reads its result from the recorded failure. The settings page is index 4 of the main tab layout,
// and the closing Pump lets its controls settle before they are clicked.
void ShowSettingsPage(CMainWnd& window) {
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"mysettings")));
    ASSERT_TRUE(uitest::RunUntil([&] { return TabOf(window, L"frameswitch") == 4; }));
    uitest::Pump();
}

// Takes the receiver at the end of the observer's list. The result is null both when no menu is
// open and when that receiver is not a CMenuWnd.
DuiLib::CMenuWnd* NewestMenu() {
    const auto& open = DuiLib::ContextMenuObserver::Instance().Receivers();
    return open.empty() ? nullptr : dynamic_cast<DuiLib::CMenuWnd*>(open.back());
}

// Counts visible windows only, so a dialog that has closed but is not yet destroyed does not add
// to the number.
int OpenSettingsDialogs() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QStringLiteral("MySettings")) ++open;
    return open;
}

TEST_F(MainWindowTest, SignInShowsTheAccountTheStoredSettingsAndTheContacts) {
    LocalPaths::SetCurrentAccount(L"demo@marlet.local");
    // The limits are written before the window exists, so the 300 and 500 found on the settings
    // page further down can only have been read from this file.
    const CSettingsFile userFile(ToLocalPath(LocalPaths::MakeUserFolder(L"demo@marlet.local") + L"config.ini"));
    ASSERT_TRUE(settings::WriteCommonSettings(userFile, {300, 500, 4}));
    // While the login dialog runs there is no download folder, not even one left from before.
    LocalPaths::SetDownloadFolder(L"/tmp/someone-elses/");
    std::vector<std::wstring> foldersDuringLogin;
    MainWndDialogs dialogs = m_login.Dialogs();
    // Wraps the seam to note the folder before Run signs in. Run still has to be called, because
    // it records the mode that the wait below depends on.
    dialogs.runLogin = [&](ILoginHost& host, int mode) {
        foldersDuringLogin.push_back(LocalPaths::GetDownloadFolder());
        return m_login.Run(host, mode);
    };
    // Open() would build the window with the seam's plain dialogs, so the window is created by
    // hand here with the wrapped ones.
    m_window = std::make_unique<CMainWnd>(dialogs);
    ASSERT_NE(m_window->Create(nullptr, L"marlet", DuiLib::WS_OVERLAPPEDWINDOW, 0), nullptr);
    ASSERT_TRUE(uitest::RunUntil([&] { return !m_login.modes.empty(); }));
    uitest::Pump();
    CMainWnd& window = *m_window;
    ASSERT_TRUE(LocalPaths::IsSignedIn());
    // Comparing the whole vector also shows that the login was run exactly once.
    EXPECT_EQ(foldersDuringLogin, std::vector<std::wstring>{L""});
    EXPECT_EQ(TextIn(window, L"settings_download_dir"), LocalPaths::GetDownloadFolder());
    EXPECT_EQ(TextIn(window, L"lblusernick"), L"demo@marlet.local");
    EXPECT_EQ(TextIn(window, L"settings_upload_v"), L"300");
    EXPECT_EQ(TextIn(window, L"settings_download_v"), L"500");
    // The profile comes back through the window's result message.
    EXPECT_TRUE(uitest::RunUntil([&] { return TextIn(window, L"settings_nickname") == L"Demo"; }));
    EXPECT_EQ(TextIn(window, L"settings_breif"), L"Demo account of the stand-in service");
    // Two sample groups, folded.
    DuiLib::CFriendsUI* contacts = window.Panels().Contacts();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->GetRoot()->num_children(), 2);
    EXPECT_FALSE(contacts->GetRoot()->child(0)->data().childVisible);
}

TEST_F(MainWindowTest, SettingsHeadersAndCombosReachTheSettingsPage) {
    CMainWnd& window = Open();
    ShowSettingsPage(window);
    struct HeaderCase {
        const wchar_t* option;
        int tab;
    };
    // Ends on the common tab, where the retry combo is.
    for (const HeaderCase& header :
         {HeaderCase{L"downloadSettings", 2}, HeaderCase{L"personSettings", 0}, HeaderCase{L"commonSettings", 1}}) {
        // The option is looked up afresh and clicked at its centre; downloadSettings, for example,
        // must bring settingswitch to index 2.
        uitest::Click(window.GetHWND(), uitest::Centre(window.Find(header.option)));
        ASSERT_TRUE(uitest::RunUntil([&] { return TabOf(window, L"settingswitch") == header.tab; })) << header.tab;
        // The main pages stay where they were.
        EXPECT_EQ(TabOf(window, L"frameswitch"), 4);
    }
    auto* retries = static_cast<DuiLib::CComboUI*>(window.Find(L"settings_retry_count_combo"));
    ASSERT_NE(retries, nullptr);
    // Picks an entry that differs from the current one, so the selection really changes whatever
    // was stored: 0 becomes 1, and 3 becomes 0.
    const int other = retries->GetCurSel() == 0 ? 1 : 0;
    retries->SelectItem(other);
    EXPECT_TRUE(uitest::RunUntil([&] { return TextIn(window, L"settings_retry_count_edit") == retries->GetText(); }));
}

TEST_F(MainWindowTest, SettingsCommandRunsOneDialogAndTheMenusWaitForIt) {
    CMainWnd& window = Open();
    bool asked = false;
    bool checked = false;
    bool stateWhileOpen = false;
    bool menuItemEnabled = true;
    int dialogsWhileOpen = 0;
    int ticks = 0;
    // Acts from inside the dialog's modal run.
    QTimer watcher;
    watcher.setInterval(50);
    // The dialog runs its own modal loop, so nothing after the posted command can act on it from
    // the test body. The timer fires inside that loop and does the work in stages, one part per
    // tick.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        DuiLib::CWindowHost* dialog = OpenWindowOfClass(QStringLiteral("MySettings"));
        // The window can be found before its manager and root control are there; such a tick does
        // nothing and the next one tries again.
        if (!dialog || !dialog->Manager() || !dialog->Manager()->GetRoot()) return;
        if (!asked) {
            // A second request while it runs, as the floating window's menu could send it.
            window.PostMessage(WM_MENU_COMMAND, kCommandSettings, 0);
            asked = true;
            return;
        }
        // Leaves the second request time to take effect. After the tick that posts it, four ticks
        // return here and the fifth goes on, about 250 ms later at a 50 ms interval.
        if (++ticks < 5) return;
        // The state is measured once. Later ticks skip this block and only send Escape again,
        // until the dialog has closed.
        if (!checked) {
            checked = true;
            dialogsWhileOpen = OpenSettingsDialogs();
            stateWhileOpen = window.MenuState().settingsDialogOpen;
            DuiLib::CMenuWnd* menu = OpenTrayMenu(window.Find(L"minBtn"), {10, 10}, window.MenuState());
            // A menu that failed to open counts as enabled, so the EXPECT_FALSE below fails
            // instead of passing unnoticed.
            menuItemEnabled = !menu || menu->FindControl(kMenuSettings)->IsEnabled();
            DuiLib::ContextMenuObserver::Instance().Broadcast({DuiLib::kMenuCloseAll, nullptr});
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    watcher.start();
    window.PostMessage(WM_MENU_COMMAND, kCommandSettings, 0);
    // Both conditions are needed: checked turns true while the dialog is still open, before Escape
    // is sent.
    ASSERT_TRUE(uitest::RunUntil([&] { return checked && !settings_ui::IsSettingsDialogOpen(); }));
    watcher.stop();
    EXPECT_EQ(dialogsWhileOpen, 1);
    EXPECT_TRUE(stateWhileOpen);
    EXPECT_FALSE(menuItemEnabled);
    EXPECT_FALSE(window.MenuState().settingsDialogOpen);
    // A second request that had been kept for later instead of dropped would open its dialog
    // during these rounds.
    uitest::Pump(10);
    EXPECT_EQ(OpenSettingsDialogs(), 0);
}

TEST_F(MainWindowTest, LogoutClearsTheAccountAndTheContacts) {
    CMainWnd& window = Open();
    // The contact lists come back through the delivery the window set up at its start.
    ASSERT_TRUE(RequestContactGroups(true));
    ASSERT_TRUE(uitest::RunUntil([] { return !ContactGroups().FriendNames().empty(); }));
    // Changed only after Open() has signed in. The login that follows the logout then leaves the
    // window signed out, so the cleared state can be read.
    m_login.signIn = false;
    DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    window.PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    // The first entry comes from Open(), the second from the login offered after the logout.
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 2; }));
    EXPECT_EQ(TextIn(window, L"lblusernick"), L"");
    // Checks the rows of the list and the nodes of the tree separately, since both have to be
    // emptied.
    EXPECT_EQ(window.Panels().Contacts()->GetCount(), 0);
    EXPECT_EQ(window.Panels().Contacts()->GetRoot()->num_children(), 0);
    EXPECT_TRUE(ContactGroups().Groups().empty());
}

TEST_F(MainWindowTest, UserPictureAsksForALoginAndTheMenuButtonOpensTheUserMenu) {
    // Set before Open(), so the window starts signed out with its login already asked for once, in
    // mode 0.
    m_login.signIn = false;
    CMainWnd& window = Open();
    ASSERT_EQ(m_login.modes, std::vector<int>{0});
    // The panel is hidden, so its clicks come as the toolkit would send them.
    window.GetPaintManager().SendNotify(window.Find(L"lbluserImage"), DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 2; }));
    EXPECT_EQ(m_login.modes.back(), 0);

    window.GetPaintManager().SendNotify(window.Find(L"btnShowUsrCntMenu"), DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(uitest::RunUntil([] { return NewestMenu() != nullptr; }));
    DuiLib::CMenuWnd* menu = NewestMenu();
    ASSERT_NE(menu->FindControl(kMenuRegister), nullptr);
    // The menu needs a few rounds of the event loop to be laid out before the centre of its item
    // means anything.
    uitest::Pump(3);
    const QPoint global = menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(kMenuRegister)));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The click goes to the active popup, as Qt would deliver it, so the item's centre is taken to
    // screen coordinates and back into the popup's own.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(global));
    EXPECT_TRUE(uitest::RunUntil([&] { return m_login.registrations == 1; }));
}

TEST_F(MainWindowTest, AClickOnAGroupRowUnfoldsIt) {
    CMainWnd& window = Open();
    DuiLib::CFriendsUI* contacts = window.Panels().Contacts();
    ASSERT_NE(contacts, nullptr);
    DuiLib::CFriendsUI::Node* group = contacts->GetRoot()->child(0);
    // The row has an empty rectangle until the list is laid out, and a click on its centre would
    // miss it.
    ASSERT_TRUE(uitest::RunUntil([&] { return !group->data().row->GetPos().IsEmpty(); }));
    uitest::Click(window.GetHWND(), uitest::Centre(group->data().row));
    ASSERT_TRUE(uitest::RunUntil([&] { return group->data().childVisible; }));
    // Unfolding must show the child's row as well as set the flag on the group.
    EXPECT_TRUE(group->child(0)->data().row->IsVisible());
}

TEST_F(MainWindowTest, SettingsPageLooksFinishedInTheMainWindow) {
    CMainWnd& window = Open();
    window.ResizeClient(1000, 680);
    ShowSettingsPage(window);
    ASSERT_TRUE(uitest::RunUntil([&] { return TextIn(window, L"settings_nickname") == L"Demo"; }));
    // The notice line slides in after the sign-in; the picture is taken once it rests, so that it
    // looks the same from run to run.
    ASSERT_TRUE(uitest::RunUntil(
        [&] { return !static_cast<DuiLib::CLinkButtonUI*>(window.Find(L"lblnotifymsg"))->IsSliding(); }));
    uitest::Pump();
    EXPECT_TRUE(uitest::GrabToPng(window.GetHWND(), MARLET_BINARY_DIR "/test/screens/main_window_settings.png"));
}

}  // namespace
