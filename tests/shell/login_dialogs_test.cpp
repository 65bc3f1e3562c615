// The login and registration dialogs against a live marlet-server, driven with real clicks and
// keys inside their modal runs.
#include "shell/LoginDlg.h"
#include "shell/RegDlg.h"
#include "shell/RememberedAccounts.h"

#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "duilib/UIWindowHost.h"
#include "platform/file_io.h"
#include "platform/platform_test_support.h"
#include "result_window.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace DuiLib;
using platform_test::ScopedEnv;
using platform_test::TempFolder;

// What the dialog asked of its host. The exit request closes the dialog, as the real exit does.
struct RecordingHost : ILoginHost {
    // Counts and names add up over every dialog run of one test, because the fixture hands the
    // same host to each RunLogin call.
    int exits = 0;
    int logouts = 0;
    std::vector<std::wstring> shownAccounts;
    void RequestExit() override {
        ++exits;
        // Closing ends the modal loop, which lets RunLogin return after a click on closeBtn. The
        // check covers an exit request that arrives when no login dialog is active.
        if (LoginDlg* dialog = ActiveLoginDialog()) dialog->Close(IDCANCEL);
    }
    // Just counted: the session stays signed in, so a test can check afterwards that the account
    // did not change.
    void RequestLogout() override { ++logouts; }
    void ShowSignedInAccount(const std::wstring& account) override { shownAccounts.push_back(account); }
};

// The registration dialog on screen, or null.
RegDlg* ShownRegDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QStringLiteral("reg") || !widget->isVisible()) continue;
        // A widget without a host is passed over and the search goes on. The first one with a host
        // ends it, and the cast gives null if its window is of another class.
        if (auto* host = CWindowHost::FromHwnd(widget)) return dynamic_cast<RegDlg*>(host->Window());
    }
    return nullptr;
}

// Web pages the dialogs open, caught instead of reaching a browser.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    OpenedPages() {
        // Qt calls the handler through the slot's name, so `open` must stay a slot of a Q_OBJECT
        // class, and the moc file is included at the end of this source. The registration holds
        // for the whole process.
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~OpenedPages() override {
        // The handlers are taken back before this object goes, so no later page is sent to a
        // destroyed receiver.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    std::vector<std::string> pages;

public slots:
    void open(const QUrl& url) { pages.push_back(url.toString().toStdString()); }
};

// One server for every test; each test has its own application folder and accounts.
class LoginDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder is created first because the server is given its path. The large failure
        // allowance matters since all tests share this one server and some sign in with wrong data
        // on purpose.
        serverData_ = new TempFolder;
        server_ = new marlet::testing::ServerProcess(serverData_->path(), {"--free-sign-in-failures", "1000"});
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the server goes while its data folder still exists.
        delete server_;
        delete serverData_;
    }

    void SetUp() override {
        // The application object must exist before any window. MARLET_HOME is already set by then,
        // as the fixture's members are built before SetUp, so InitAtStart works with this test's
        // own folder and the accounts are loaded after it.
        uitest::App();
        CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        LocalPaths::InitAtStart();
        // Set anew for each test, because the configuration is shared by the process and some
        // tests point it at other addresses.
        MarletClient::Config.SetServerUrl(server_->baseUrl());
        LoadRememberedAccounts();
        window_ = new shelltest::ResultWindow;
        window_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        // Results of client calls are delivered to this window rather than to the dialogs, so they
        // can still arrive when a dialog has already closed.
        SetUiResultTarget(window_->GetHWND());
    }
    void TearDown() override {
        // The sign-in state belongs to the process, not to the fixture. Without this logout the
        // next test would begin signed in, and its login button would ask for a logout instead.
        if (LocalPaths::IsSignedIn()) {
            MarletClient::UserLogout(nullptr, nullptr);
            LocalPaths::OnLogoutSucceeded();
        }
        // First no new result may be addressed to the window, then the queued events run while it
        // still exists, and last it is closed.
        SetUiResultTarget(nullptr);
        uitest::Pump();
        uitest::CloseWindow(window_);
    }

    // Runs the login dialog; `drive` runs inside its modal loop once it is laid out. A dialog
    // still open after a generous time is closed, so a failing test never hangs.
    bool RunLogin(int mode, const std::function<void(LoginDlg*)>& drive) {
        // The zero timer is queued before the dialog exists and fires once an event loop runs,
        // which is the dialog's own. If the dialog is already gone after the pumping, as an
        // automatic sign-in may cause, `drive` is skipped without a failure.
        QTimer::singleShot(0, [drive] {
            uitest::Pump();
            if (LoginDlg* dialog = ActiveLoginDialog()) drive(dialog);
        });
        // A local timer: it is destroyed when this method returns, so it cannot fire into a later
        // dialog run.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            // The registration dialog may run nested inside the login dialog's loop, so the inner
            // one is closed before the outer one.
            if (RegDlg* reg = ShownRegDialog()) reg->Close(IDCANCEL);
            if (LoginDlg* login = ActiveLoginDialog()) login->Close(IDCANCEL);
            ADD_FAILURE() << "the dialog was still open";
        });
        watchdog.start(20000);
        return RunLoginDialog(host_, mode);
    }

    bool RunReg(const std::function<void(RegDlg*)>& drive) {
        // Same scheme as RunLogin. The dialog is looked up among the visible top-level widgets,
        // and it runs without an owner here.
        QTimer::singleShot(0, [drive] {
            uitest::Pump();
            if (RegDlg* dialog = ShownRegDialog()) drive(dialog);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (RegDlg* reg = ShownRegDialog()) reg->Close(IDCANCEL);
            ADD_FAILURE() << "the dialog was still open";
        });
        watchdog.start(20000);
        return RunRegDialog(nullptr);
    }

    static CControlUI* Find(WindowImplBase* dialog, const wchar_t* name) {
        // The name must exist in the dialog's layout: the helpers below use the result without a
        // null check.
        return dialog->GetPaintManager().FindControl(name);
    }
    static CEditUI* EditOf(WindowImplBase* dialog, const wchar_t* name) {
        // GetInterface yields an untyped pointer, so the interface name and the type in the cast
        // must belong together. The same holds for "Option" below.
        return static_cast<CEditUI*>(Find(dialog, name)->GetInterface(L"Edit"));
    }
    static bool IsSelected(WindowImplBase* dialog, const wchar_t* name) {
        return static_cast<COptionUI*>(Find(dialog, name)->GetInterface(L"Option"))->IsSelected();
    }
    static void Click(WindowImplBase* dialog, const wchar_t* name) {
        // The mouse event goes to the dialog's window at the control's centre, not to the control
        // itself, so a disabled control can be clicked too and the dialog decides what happens.
        uitest::Click(dialog->GetHWND(), uitest::Centre(Find(dialog, name)));
    }
    // Clicks into the edit and types, as a user does.
    static void Type(WindowImplBase* dialog, const wchar_t* name, const QString& text) {
        // The loops in the tests type into the same edits again and again, so they rely on the new
        // text replacing the old one, also when the new text is empty.
        Click(dialog, name);
        uitest::TypeInto(EditOf(dialog, name)->GetLineEdit(), text);
    }
    static void PressEnterIn(WindowImplBase* dialog, const wchar_t* name) {
        // Callers type into the same edit just before, so the key goes to the line edit that is in
        // use.
        QTest::keyClick(EditOf(dialog, name)->GetLineEdit(), Qt::Key_Return);
    }
    // Waits until the tip line shows something else than `before`, or a while passes.
    static std::wstring TipAfter(WindowImplBase* dialog, const std::wstring& before = {}) {
        CControlUI* tip = Find(dialog, L"lbllogintip");
        // Both conditions must hold: a visible line and a text other than `before`. Two equal tips
        // in a row would therefore wait out the full five seconds, so callers either pass tips
        // that differ or hide the line in between.
        uitest::RunUntil([&] { return tip->IsVisible() && tip->GetText() != before; }, 5000);
        // After a timeout this can still be the old text, or an empty string when the line is
        // hidden; the caller's comparison then reports the failure.
        return tip->IsVisible() ? tip->GetText() : std::wstring();
    }

    static void Register(const std::string& account, const std::string& password) {
        // Prepares an account without any dialog. With no callback the outcome is not reported
        // here; a failed registration shows up in the checks that follow.
        MarletClient::UserRegister(account, password, "1", nullptr, nullptr);
    }
    static bool AccountExists(const std::string& account) {
        // The callback copies the answer into this local, which is read as soon as the call
        // returns, so the call has to finish before that. Without an answer the value stays null
        // and asBool gives false.
        Json::Value reply;
        MarletClient::IsUsrExist(
            account, "1", [](Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }, &reply);
        return reply["exist"].asBool();
    }

    // Worked out on each call from the current paths, so it names the file in this test's own
    // folder.
    std::filesystem::path AccountsFile() const { return WideToAnsi(LocalPaths::GetRememberedAccountsFile()); }
    // A missing file reads as an empty string; tests that care about the difference ask whether
    // the file exists.
    std::string AccountsFileContent() const { return platform::ReadWholeFile(AccountsFile()).value_or(""); }
    static CSettingsFile AppSettings() { return CSettingsFile(WideToAnsi(LocalPaths::GetAppSettingsFile())); }
    // Remembers the account with its password in the file and sets the two choices.
    void Prepare(const std::wstring& account, const std::wstring& password, settings::LoginSettings choices) {
        // Saving and then loading makes the list the dialog sees come from the file, as after a
        // program start. Accounts remembered earlier in the test are saved along with this one. A
        // failed ASSERT leaves Prepare, not the calling test.
        TheRememberedAccounts().Remember(account, password);
        ASSERT_TRUE(SaveRememberedAccounts());
        LoadRememberedAccounts();
        ASSERT_TRUE(settings::WriteLoginSettings(AppSettings(), choices));
    }

    static inline TempFolder* serverData_ = nullptr;
    static inline marlet::testing::ServerProcess* server_ = nullptr;

    // The order of members matters: the folder must be built before the variable that holds its
    // path, and on destruction the environment is restored before the folder goes.
    TempFolder home_;
    ScopedEnv marletHome_{"MARLET_HOME", home_.path().string()};
    ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    // Created in SetUp and given to uitest::CloseWindow in TearDown; the fixture does not delete
    // it itself.
    shelltest::ResultWindow* window_ = nullptr;
    RecordingHost host_;
    OpenedPages opened_;
};

// ---- Registration ----

TEST_F(LoginDialogs, RegistrationLocalChecksStopBeforeTheServer) {
    struct Case {
        QString account, password, confirm;
        std::wstring tip;
    };
    // Both password cases have seven characters, one short of the accepted eight. The Chinese one
    // takes 21 bytes in UTF-8, so a check that counted bytes would wrongly let it through.
    const std::vector<Case> cases = {
        {"", "12345678", "12345678", L"账号不能为空!"},
        {"no.at.sign.example.com", "12345678", "12345678", L"帐号必须为邮箱格式!"},
        {"seven@example.com", "1234567", "1234567", L"密码长度必须超过7个字符!"},
        {"seven.wide@example.com", "密码七个字符呀", "密码七个字符呀", L"密码长度必须超过7个字符!"},
        {"differ@example.com", "12345678", "12345679", L"两次密码不一致!"},
    };
    // The run counts as true although the dialog is left with Escape: the result does not say that
    // an account was registered.
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.account.toStdString());
            Type(dialog, L"accountEdit", c.account);
            Type(dialog, L"pwdEdit", c.password);
            Type(dialog, L"confirmPwdEdit", c.confirm);
            Click(dialog, L"regBtn");
            EXPECT_EQ(TipAfter(dialog), c.tip);
            // TipAfter is called without a previous text here, and two neighbouring cases expect
            // the same tip. Hiding the line makes sure that the next tip comes from the next
            // click.
            Find(dialog, L"lbllogintip")->SetVisible(false);
        }
        QTest::keyClick(dialog->GetHWND(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(IsRegDialogOpen());
    // The server is asked as well, since a tip alone would not prove that nothing was sent. The
    // empty account has no name to ask for.
    for (const Case& c : cases) {
        if (c.account.isEmpty()) continue;
        EXPECT_FALSE(AccountExists(c.account.toStdString())) << c.account.toStdString();
    }
    EXPECT_TRUE(window_->notices.empty());
}

TEST_F(LoginDialogs, RegistrationWithEightCharactersIsSentAndClosesWithANotice) {
    // Starts false and is set inside the modal loop, so it also proves that the drive function
    // ran.
    bool openWhileRunning = false;
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        openWhileRunning = IsRegDialogOpen();
        Type(dialog, L"accountEdit", "eight@example.com");
        Type(dialog, L"pwdEdit", "12345678");
        Type(dialog, L"confirmPwdEdit", "12345678");
        // Nothing closes the dialog after this: the successful registration has to do it, or the
        // watchdog reports a failure.
        PressEnterIn(dialog, L"confirmPwdEdit");
    }));
    EXPECT_TRUE(openWhileRunning);
    EXPECT_FALSE(IsRegDialogOpen());
    EXPECT_TRUE(AccountExists("eight@example.com"));
    // The notice goes to the main window and may come after the dialog has closed, so it is waited
    // for. The size is asserted before the first element is read.
    EXPECT_TRUE(uitest::RunUntil([&] { return !window_->notices.empty(); }));
    ASSERT_EQ(window_->notices.size(), 1U);
    EXPECT_EQ(window_->notices[0], std::make_pair(kNoticeSuccess, std::wstring(L"注册成功!")));
}

TEST_F(LoginDialogs, RegistrationRefusalsOfTheServerStayInTheDialog) {
    Register("taken@example.com", "12345678");
    struct Case {
        QString account;
        std::wstring tip;
    };
    // Each name contains an at sign and so passes the dialog's own check; the refusal has to come
    // from the server. The second has 36 characters, four over the limit of 32.
    const std::vector<Case> cases = {
        {"taken@example.com", L"注册失败，用户名已存在"},
        {"a.very.long.account.name@example.com", L"注册失败，用户名长度大于32"},
        {"bad@format", L"注册失败，用户名格式校验错误"},
    };
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        std::wstring before;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.account.toStdString());
            Type(dialog, L"accountEdit", c.account);
            Type(dialog, L"pwdEdit", "12345678");
            Type(dialog, L"confirmPwdEdit", "12345678");
            Click(dialog, L"regBtn");
            // The previous refusal may still be on screen while the server answers, so the wait is
            // for a text that differs from it. This works because the three expected tips are all
            // different.
            before = TipAfter(dialog, before);
            EXPECT_EQ(before, c.tip);
        }
        Click(dialog, L"loginBtn");  // back to the login dialog
    }));
    EXPECT_TRUE(window_->notices.empty());
}

// The agreement must be accepted: while agreeOp is clear, neither the button nor Enter registers.
TEST_F(LoginDialogs, RegistrationNeedsTheAgreement) {
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        EXPECT_TRUE(IsSelected(dialog, L"agreeOp"));
        EXPECT_TRUE(Find(dialog, L"regBtn")->IsEnabled());
        EXPECT_FALSE(Find(dialog, L"lbllogintip")->IsVisible());

        Click(dialog, L"agreeOp");
        EXPECT_FALSE(IsSelected(dialog, L"agreeOp"));
        EXPECT_FALSE(Find(dialog, L"regBtn")->IsEnabled());
        Type(dialog, L"accountEdit", "agree@example.com");
        Type(dialog, L"pwdEdit", "12345678");
        Type(dialog, L"confirmPwdEdit", "12345678");
        // Enter is tried as well as the button, as it is a second way to submit that a disabled
        // button alone would not close.
        PressEnterIn(dialog, L"confirmPwdEdit");
        Click(dialog, L"regBtn");
        // Gives anything that was queued by the two attempts a chance to run before the tip line
        // is checked.
        uitest::Pump();
        EXPECT_FALSE(Find(dialog, L"lbllogintip")->IsVisible());

        Click(dialog, L"agreeOp");
        EXPECT_TRUE(Find(dialog, L"regBtn")->IsEnabled());
        Click(dialog, L"closeBtn");
    }));
    EXPECT_FALSE(AccountExists("agree@example.com"));
    const std::string agreement = "https://www.marlet.example/agreement.html";
    // One page for each of the two clicks on agreeOp, the one that clears it and the one that sets
    // it again.
    EXPECT_EQ(opened_.pages, (std::vector<std::string>{agreement, agreement}));
}

// ---- Login ----

TEST_F(LoginDialogs, LoginFailuresShowInTheTipLine) {
    Register("known@example.com", "right-password");
    struct Case {
        QString account, password;
        std::wstring tip;
    };
    const std::vector<Case> cases = {
        {"known@example.com", "wrong-password", L"登录失败，用户名或密码不正确"},
        {"nobody@example.com", "whatever1", L"登录失败，用户名不存在"},
        {"", "whatever1", L"请输入账号"},  // the layout's text; nothing is sent
    };
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        EXPECT_FALSE(Find(dialog, L"lbllogintip")->IsVisible());
        std::wstring before;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.account.toStdString());
            Type(dialog, L"accountEdit", c.account);
            Type(dialog, L"pwdEdit", c.password);
            PressEnterIn(dialog, L"pwdEdit");
            before = TipAfter(dialog, before);
            EXPECT_EQ(before, c.tip);
        }
        Click(dialog, L"closeBtn");
    }));
    // The close button goes through the host's exit request, which in turn closes the dialog.
    EXPECT_EQ(host_.exits, 1);
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_TRUE(host_.shownAccounts.empty());
    // The account of the last attempt that was sent stays current although it failed. The empty
    // account after it was stopped in the dialog and did not replace it.
    EXPECT_EQ(LocalPaths::GetCurrentAccount(), L"nobody@example.com");
    EXPECT_FALSE(std::filesystem::exists(AccountsFile()));
}

TEST_F(LoginDialogs, SuccessfulLoginWithRememberSignsInAndWritesTheFile) {
    Register("remember@example.com", "pass-word-1");
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        // With no remembered account the typing starts in the account edit; with a filled-in
        // account and password the focus is on the login button instead.
        EXPECT_EQ(dialog->GetPaintManager().GetFocus(), Find(dialog, L"accountEdit"));
        Type(dialog, L"accountEdit", "remember@example.com");
        Type(dialog, L"pwdEdit", "pass-word-1");
        Click(dialog, L"remLoginOp");
        Click(dialog, L"loginBtn");
    }));
    EXPECT_TRUE(LocalPaths::IsSignedIn());
    EXPECT_EQ(host_.shownAccounts, std::vector<std::wstring>{L"remember@example.com"});
    EXPECT_EQ(ActiveLoginDialog(), nullptr);
    ASSERT_EQ(TheRememberedAccounts().Entries().size(), 1U);
    EXPECT_EQ(TheRememberedAccounts().PasswordOf(L"remember@example.com"), L"pass-word-1");

    // The account name may be readable in the file, the password may not. The fresh reader below
    // shows that the stored form can still be turned back into the password.
    const std::string content = AccountsFileContent();
    EXPECT_NE(content.find("remember@example.com"), std::string::npos);
    EXPECT_EQ(content.find("pass-word-1"), std::string::npos);
    const settings::LoginSettings stored = settings::ReadLoginSettings(AppSettings());
    EXPECT_TRUE(stored.rememberPassword);
    EXPECT_FALSE(stored.autoLogin);
    RememberedAccounts reread;
    reread.Load(AccountsFile());
    EXPECT_EQ(reread.PasswordOf(L"remember@example.com"), L"pass-word-1");
}

TEST_F(LoginDialogs, SuccessfulLoginWithoutRememberKeepsNoPasswordAndNoFile) {
    Register("forget@example.com", "pass-word-2");
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        Type(dialog, L"accountEdit", "forget@example.com");
        Type(dialog, L"pwdEdit", "pass-word-2");
        // Sent to the dialog's window and not to a line edit, so it checks the dialog's own
        // handling of the key.
        QTest::keyClick(dialog->GetHWND(), Qt::Key_Return);  // Enter outside the edits
    }));
    EXPECT_TRUE(LocalPaths::IsSignedIn());
    // The account is kept in memory for this run of the program, with an empty password, and
    // nothing is written to disk.
    ASSERT_EQ(TheRememberedAccounts().Entries().size(), 1U);
    EXPECT_EQ(TheRememberedAccounts().Entries()[0].account, L"forget@example.com");
    EXPECT_EQ(TheRememberedAccounts().Entries()[0].password, L"");
    EXPECT_FALSE(std::filesystem::exists(AccountsFile()));
}

TEST_F(LoginDialogs, RememberedAccountSignsInByItselfOnlyInModeZero) {
    Register("auto@example.com", "pass-word-3");
    Prepare(L"auto@example.com", L"pass-word-3", {true, true});

    EXPECT_TRUE(RunLogin(1, [&](LoginDlg* dialog) {
        EXPECT_EQ(EditOf(dialog, L"accountEdit")->GetText(), L"auto@example.com");
        EXPECT_EQ(EditOf(dialog, L"pwdEdit")->GetText(), L"pass-word-3");
        EXPECT_EQ(dialog->GetPaintManager().GetFocus(), Find(dialog, L"loginBtn"));
        EXPECT_TRUE(IsSelected(dialog, L"autoLoginOp"));
        EXPECT_TRUE(IsSelected(dialog, L"remLoginOp"));
        // An automatic sign-in would need some turns of the event loop, so they are granted before
        // its absence is checked.
        uitest::Pump(20);
        EXPECT_FALSE(LocalPaths::IsSignedIn());
        Click(dialog, L"closeBtn");
    }));
    EXPECT_EQ(host_.exits, 1);
    EXPECT_FALSE(LocalPaths::IsSignedIn());

    // The drive function does nothing, so the dialog must sign in and close by itself; otherwise
    // the watchdog ends the run with a failure.
    EXPECT_TRUE(RunLogin(0, [](LoginDlg*) {}));
    EXPECT_TRUE(LocalPaths::IsSignedIn());
    EXPECT_EQ(host_.shownAccounts, std::vector<std::wstring>{L"auto@example.com"});
}

// Choosing another remembered account fills its password; the newest account comes first.
TEST_F(LoginDialogs, ChoosingARememberedAccountFillsItsPassword) {
    // Remembered first and therefore older: Prepare puts the second account in front, which leaves
    // this one at index 1 of the list.
    TheRememberedAccounts().Remember(L"first@example.com", L"first-pw");
    Prepare(L"second@example.com", L"second-pw", {true, false});
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        EXPECT_EQ(EditOf(dialog, L"accountEdit")->GetText(), L"second@example.com");
        // The drop arrow at the combo's right end, then the second item of the list it opens.
        CControlUI* combo = Find(dialog, L"accountCombo");
        const RECT& box = combo->GetPos();
        uitest::Click(dialog->GetHWND(), QPoint(box.right - 12, (box.top + box.bottom) / 2));
        QWidget* list = QApplication::activePopupWidget();
        // This ASSERT returns from the lambda alone. The dialog then stays open until the watchdog
        // closes it.
        ASSERT_NE(list, nullptr);
        uitest::Pump();
        // The open list is a window of its own and the item's position is relative to it, so the
        // click goes to the list and not to the dialog.
        uitest::Click(list, uitest::Centre(static_cast<CComboUI*>(combo->GetInterface(L"Combo"))->GetItemAt(1)));
        uitest::Pump();
        EXPECT_EQ(EditOf(dialog, L"accountEdit")->GetText(), L"first@example.com");
        EXPECT_EQ(EditOf(dialog, L"pwdEdit")->GetText(), L"first-pw");
        Click(dialog, L"closeBtn");
    }));
    EXPECT_FALSE(LocalPaths::IsSignedIn());
}

TEST_F(LoginDialogs, AutoLoginSelectsRememberButNotTheOtherWayRound) {
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        EXPECT_FALSE(IsSelected(dialog, L"autoLoginOp"));
        EXPECT_FALSE(IsSelected(dialog, L"remLoginOp"));
        Click(dialog, L"autoLoginOp");
        EXPECT_TRUE(IsSelected(dialog, L"autoLoginOp"));
        EXPECT_TRUE(IsSelected(dialog, L"remLoginOp"));
        Click(dialog, L"remLoginOp");
        EXPECT_FALSE(IsSelected(dialog, L"remLoginOp"));
        EXPECT_TRUE(IsSelected(dialog, L"autoLoginOp"));
        Click(dialog, L"closeBtn");
    }));
    // The choices are stored even though the dialog was closed without a sign-in, and the
    // combination of automatic login without remembering is kept as it was clicked.
    const settings::LoginSettings stored = settings::ReadLoginSettings(AppSettings());
    EXPECT_FALSE(stored.rememberPassword);
    EXPECT_TRUE(stored.autoLogin);
}

// Clearing "remember" erases the passwords already kept, in the list and in the file.
TEST_F(LoginDialogs, ClearingRememberErasesStoredPasswords) {
    Prepare(L"kept@example.com", L"kept-password", {true, false});
    EXPECT_TRUE(RunLogin(1, [&](LoginDlg* dialog) {
        Click(dialog, L"remLoginOp");
        Click(dialog, L"closeBtn");
    }));
    EXPECT_EQ(TheRememberedAccounts().PasswordOf(L"kept@example.com"), L"");
    // A second reader looks at the file itself, apart from the list in memory. The account stays
    // in it; just its password is gone.
    RememberedAccounts reread;
    reread.Load(AccountsFile());
    ASSERT_EQ(reread.Entries().size(), 1U);
    EXPECT_EQ(reread.Entries()[0].account, L"kept@example.com");
    EXPECT_EQ(reread.Entries()[0].password, L"");
    EXPECT_FALSE(reread.FileHoldsPasswords());
}

TEST_F(LoginDialogs, LoginButtonWhileSignedInAsksForLogout) {
    Register("already@example.com", "pass-word-4");
    // Signs in without the dialog, with the steps in order: the account is made current, the
    // session is opened, and then the paths are told of the success. The session is asserted in
    // between, so the state is not set for a failed login.
    LocalPaths::SetCurrentAccount(L"already@example.com");
    MarletClient::UserLogin("already@example.com", "pass-word-4", nullptr, nullptr);
    ASSERT_NE(MarletClient::GetUserSession(), nullptr);
    LocalPaths::OnLoginSucceeded();

    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        Type(dialog, L"accountEdit", "other@example.com");
        Type(dialog, L"pwdEdit", "pass-word-5");
        Click(dialog, L"loginBtn");
        uitest::Pump();
        EXPECT_EQ(host_.logouts, 1);
        EXPECT_FALSE(Find(dialog, L"lbllogintip")->IsVisible());
        Click(dialog, L"closeBtn");
    }));
    // The account typed into the dialog must not replace the current one while someone is signed
    // in.
    EXPECT_EQ(LocalPaths::GetCurrentAccount(), L"already@example.com");
    EXPECT_TRUE(host_.shownAccounts.empty());
}

TEST_F(LoginDialogs, AnUnreachableServiceIsNamedInBothTipLines) {
    // Replaces the shared address for both runs below; SetUp puts the real server back for the
    // next test.
    MarletClient::Config.SetServerUrl("http://127.0.0.1:1/nds/api");  // nothing listens there
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        Type(dialog, L"accountEdit", "offline@example.com");
        Type(dialog, L"pwdEdit", "12345678");
        Type(dialog, L"confirmPwdEdit", "12345678");
        Click(dialog, L"regBtn");
        EXPECT_EQ(TipAfter(dialog), L"注册失败，服务器没响应或响应错误");
        Click(dialog, L"closeBtn");
    }));
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        Type(dialog, L"accountEdit", "offline@example.com");
        Type(dialog, L"pwdEdit", "12345678");
        Click(dialog, L"loginBtn");
        EXPECT_EQ(TipAfter(dialog), L"登录失败，服务器没响应或响应错误");
        Click(dialog, L"closeBtn");
    }));
    EXPECT_FALSE(LocalPaths::IsSignedIn());
}

// The password and the token would travel readable: the tip line says so while nothing else
// needs it. Nothing is sent in this test (the addresses lead nowhere).
TEST_F(LoginDialogs, AnUnencryptedAddressOfAnotherComputerIsNamedInTheTipLine) {
    // An address needs a warning when it is plain http and leads to another computer. Encrypted
    // addresses and the local machine, by number or by name, need none.
    const struct {
        const char* url;
        bool warned;
    } cases[] = {
        {"http://192.0.2.7:8080/nds/api", true},
        {"https://192.0.2.7/nds/api", false},
        {"http://127.0.0.1:1/nds/api", false},
        {"http://localhost:1/nds/api", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Set before the dialog is opened, because the warning is expected at once, without any
        // input.
        MarletClient::Config.SetServerUrl(c.url);
        EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
            CControlUI* tip = Find(dialog, L"lbllogintip");
            EXPECT_EQ(tip->IsVisible(), c.warned);
            if (c.warned) {
                EXPECT_NE(std::wstring(tip->GetText()).find(L"未加密"), std::wstring::npos);
            }
            Click(dialog, L"closeBtn");
        }));
    }
}

// The dialog's close is already queued when the login goes out, so the result finds it gone:
// the user is signed in and remembered all the same, and nothing touches the dialog.
TEST_F(LoginDialogs, ALoginResultAfterTheDialogClosedStillSignsIn) {
    Register("late@example.com", "pass-word-6");
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        Type(dialog, L"accountEdit", "late@example.com");
        Type(dialog, L"pwdEdit", "pass-word-6");
        Click(dialog, L"remLoginOp");
        // Close merely queues the closing, so the dialog still takes the click on the next line
        // and sends the login.
        dialog->Close(IDCANCEL);
        Click(dialog, L"loginBtn");
    }));
    // The result can come after the modal run has ended, so the event loop has to be kept going
    // here.
    EXPECT_TRUE(uitest::RunUntil([] { return LocalPaths::IsSignedIn(); }));
    EXPECT_EQ(ActiveLoginDialog(), nullptr);
    EXPECT_TRUE(host_.shownAccounts.empty());
    EXPECT_EQ(TheRememberedAccounts().PasswordOf(L"late@example.com"), L"pass-word-6");
    // The close came before the sign-in, so nothing was saved then.
    EXPECT_FALSE(std::filesystem::exists(AccountsFile()));
}

// A second click that waited while the first login was answered: the result comes first and
// signs in, the click must not turn into a logout before the dialog's close arrives.
TEST_F(LoginDialogs, AClickQueuedBehindASuccessfulLoginDoesNothing) {
    Register("twice@example.com", "pass-word-7");
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* dialog) {
        Type(dialog, L"accountEdit", "twice@example.com");
        Type(dialog, L"pwdEdit", "pass-word-7");
        Click(dialog, L"loginBtn");
        // Delivers the events posted to the result window and leaves the dialog's own queued close
        // waiting. A general pump would run that close too, and the second click would no longer
        // meet an open dialog.
        QCoreApplication::sendPostedEvents(window_->GetHWND(), 0);  // the result only
        ASSERT_TRUE(LocalPaths::IsSignedIn());
        Click(dialog, L"loginBtn");
    }));
    EXPECT_EQ(host_.logouts, 0);
    EXPECT_EQ(host_.shownAccounts, std::vector<std::wstring>{L"twice@example.com"});
}

// Likewise a registration answered after the close: the account exists, no notice is shown.
TEST_F(LoginDialogs, ARegistrationResultAfterTheDialogClosedIsDropped) {
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        Type(dialog, L"accountEdit", "late.reg@example.com");
        Type(dialog, L"pwdEdit", "12345678");
        Type(dialog, L"confirmPwdEdit", "12345678");
        dialog->Close(IDCANCEL);
        Click(dialog, L"regBtn");
    }));
    // A notice that must not come cannot be waited for, so a late result is given some turns of
    // the event loop before the list is checked.
    uitest::Pump(20);
    EXPECT_TRUE(AccountExists("late.reg@example.com"));
    EXPECT_TRUE(window_->notices.empty());
}

TEST_F(LoginDialogs, RegisterButtonOpensTheRegistrationDialogOwnedByTheLogin) {
    RegDlg* opened = nullptr;
    EXPECT_TRUE(RunLogin(0, [&](LoginDlg* login) {
        // Must be queued before the click below, which blocks in the nested modal loop until the
        // registration dialog is gone. The captured references stay valid, as this frame is still
        // on the stack during that loop.
        QTimer::singleShot(0, [&] {
            uitest::Pump();
            opened = ShownRegDialog();
            if (!opened) return;
            EXPECT_TRUE(IsRegDialogOpen());
            EXPECT_EQ(opened->GetHWND()->parentWidget(), login->GetHWND());
            Click(opened, L"loginBtn");
        });
        Click(login, L"regBtn");  // returns when the registration dialog has closed
        EXPECT_FALSE(IsRegDialogOpen());
        Click(login, L"findPwdBtn");
        Click(login, L"closeBtn");
    }));
    // Compared with null and not used otherwise, since the dialog it pointed to has closed by now.
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(opened_.pages, std::vector<std::string>{"https://www.marlet.example/"});
}

// Both dialogs as a user sees them, for a look at build/<dir>/test/screens/.
TEST_F(LoginDialogs, RenderToPng) {
    Prepare(L"zhang.wei@example.com", L"not-shown", {true, false});
    EXPECT_TRUE(RunLogin(1, [&](LoginDlg* dialog) {
        // Shown directly, so the picture has an error line without a failed login at the server.
        dialog->ShowTip(L"登录失败，用户名或密码不正确");
        Click(dialog, L"accountEdit");
        uitest::Pump();
        EXPECT_TRUE(uitest::GrabToPng(dialog->GetHWND(), MARLET_BINARY_DIR "/test/screens/login_dlg.png"));
        Click(dialog, L"closeBtn");
    }));
    EXPECT_TRUE(RunReg([&](RegDlg* dialog) {
        Type(dialog, L"accountEdit", "li.na@example.com");
        // Seven characters are refused by the dialog itself, which puts a tip line into the
        // picture without a request to the server.
        Type(dialog, L"pwdEdit", "1234567");
        Click(dialog, L"regBtn");
        // Called just to wait for the tip before the picture is taken; the text is checked in
        // other tests.
        TipAfter(dialog);
        EXPECT_TRUE(uitest::GrabToPng(dialog->GetHWND(), MARLET_BINARY_DIR "/test/screens/reg_dlg.png"));
        Click(dialog, L"closeBtn");
    }));
}

}  // namespace

#include "login_dialogs_test.moc"
