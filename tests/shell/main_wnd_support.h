#pragma once
// The main window offscreen against a live marlet-server: a private application folder, a
// login seam that signs in for real through MarletClient, and answers given to the modal
// dialogs the window opens (a click on their button or a key, as a user would).
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "duilib/UIWindowHost.h"
#include "duilib/ui_test_support.h"
#include "shell/MainWnd.h"
#include "support/server_process.h"
#include "transfer/task_manager.h"
#include "transfer/task_manager_registration.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

inline constexpr char kDemoAccount[] = "demo@marlet.local";
inline constexpr char kDemoPassword[] = "marlet-demo";

// Signs in with the demo account whenever the window asks for the login dialog (unless told not
// to), recording the modes it was asked for.
struct LoginSeam {
    std::vector<int> modes;
    bool signIn = true;
    bool created = true;
    int registrations = 0;
    DuiLib::CWindowWnd* openDialog = nullptr;  // a login dialog on screen, as the seam reports it

    bool Run(ILoginHost& host, int mode) {
        modes.push_back(mode);
        if (!created) return false;
        if (!signIn) return true;
        LocalPaths::SetCurrentAccount(L"demo@marlet.local");
        Json::Value reply;
        MarletClient::UserLogin(
            kDemoAccount, kDemoPassword,
            [](Json::Value& result, void* out) { *static_cast<Json::Value*>(out) = result; }, &reply);
        if (reply["code"].isInt() && reply["code"].asInt() == 0) {
            LocalPaths::OnLoginSucceeded();
            host.ShowSignedInAccount(L"demo@marlet.local");
        }
        return true;
    }

    MainWndDialogs Dialogs() {
        MainWndDialogs dialogs;
        dialogs.runLogin = [this](ILoginHost& host, int mode) { return Run(host, mode); };
        dialogs.runRegistration = [this] { ++registrations; };
        dialogs.isRegistrationOpen = [] { return false; };
        dialogs.activeLogin = [this] { return openDialog; };
        return dialogs;
    }
};

// The visible top-level window of a toolkit window class, or null.
inline DuiLib::CWindowHost* OpenWindowOfClass(const QString& className) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == className)
            if (auto* host = DuiLib::CWindowHost::FromHwnd(widget)) return host;
    return nullptr;
}

inline std::wstring TextOf(DuiLib::CWindowHost* host, const wchar_t* name) {
    DuiLib::CControlUI* control = host && host->Manager() ? host->Manager()->FindControl(name) : nullptr;
    return control ? std::wstring(control->GetText()) : std::wstring();
}

// Answers dialogs of a window class once they are on screen and laid out: by a click on a named
// button or, with a null button, by a key. A dialog still open a while after its answer (the
// click came too early) is answered again, so a modal run never waits for ever. Records the text
// shown in "MsgText".
class DialogAnswer {
public:
    DialogAnswer(const char* className, const wchar_t* button, Qt::Key key = Qt::Key_unknown)
        : m_class(QString::fromLatin1(className)), m_button(button), m_key(key) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { TryAnswer(); });
        m_timer.start();
    }
    bool Answered() const { return m_answers > 0; }
    int Answers() const { return m_answers; }
    const std::wstring& Shown() const { return m_text; }

private:
    void TryAnswer() {
        DuiLib::CWindowHost* host = OpenWindowOfClass(m_class);
        if (!host || !host->Manager() || !host->Manager()->GetRoot()) return;
        if (host == m_lastAnswered && m_sinceAnswer.elapsed() < 500) return;
        DuiLib::CControlUI* button = m_button ? host->Manager()->FindControl(m_button) : nullptr;
        if (m_button && (!button || button->GetPos().IsEmpty())) return;
        m_text = TextOf(host, L"MsgText");
        ++m_answers;
        m_lastAnswered = host;
        m_sinceAnswer.start();
        if (button)
            uitest::Click(host, uitest::Centre(button));
        else
            QTest::keyClick(host, m_key);
    }

    QString m_class;
    const wchar_t* m_button;
    Qt::Key m_key;
    QTimer m_timer;
    int m_answers = 0;
    std::wstring m_text;
    QPointer<DuiLib::CWindowHost> m_lastAnswered;
    QElapsedTimer m_sinceAnswer;
};

// Each test: a fresh application folder, a fresh demo server, and the main window created as
// the program creates it (its "windowinit" runs the login seam).
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        QApplication::setQuitOnLastWindowClosed(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-mainwnd-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        ::setenv("MARLET_HOME", m_home.c_str(), 1);
        LocalPaths::InitAtStart();
        RegisterTaskManager();
        m_server =
            std::make_unique<marlet::testing::ServerProcess>(m_home / "server", std::vector<std::string>{"--demo"});
        MarletClient::Config.SetServerUrl(m_server->baseUrl());
        DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    }

    void TearDown() override {
        m_window.reset();
        // The next test's sign-in opens its own task database; no transfer runs on into it.
        if (CTaskManager::GetInstance()->IsInited())
            CTaskManager::GetInstance()->PauseAllForExit(std::chrono::seconds(10));
        MarletClient::oCurrentUserSession.Store(nullptr);
        LocalPaths::OnLogoutSucceeded();
        // A quit ends every event loop until the next outer loop starts; later tests need loops.
        if (m_quitSeen) {
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
        }
        uitest::Pump();
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    // Creates the window; returns once the login seam has run and the window settled.
    CMainWnd& Open() {
        m_window = std::make_unique<CMainWnd>(m_login.Dialogs());
        EXPECT_NE(m_window->Create(nullptr, L"marlet", DuiLib::WS_OVERLAPPEDWINDOW, 0), nullptr);
        EXPECT_TRUE(uitest::RunUntil([&] { return !m_login.modes.empty(); }));
        uitest::Pump();
        return *m_window;
    }

    bool WaitForQuit() {
        m_quitSeen = uitest::RunUntil([&] { return m_window->IsQuitting(); });
        uitest::Pump();  // the quit it queued
        return m_quitSeen;
    }

    std::filesystem::path m_home;
    std::unique_ptr<marlet::testing::ServerProcess> m_server;
    LoginSeam m_login;
    std::unique_ptr<CMainWnd> m_window;
    bool m_quitSeen = false;
};

}  // namespace shelltest
