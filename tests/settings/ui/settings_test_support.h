#pragma once
// What the settings tests share: one live marlet-server, a signed-in user of their own with a
// private application folder and autostart folder, the stand-in main window, and ways to work the
// windows the settings open (message dialog, folder chooser).

#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "platform/platform_test_support.h"
#include "settings/SettingsFile.h"
#include "settings_host.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QTimer>

#include <functional>
#include <string>

namespace settingstest {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

inline DuiLib::CControlUI* FindIn(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    DuiLib::CControlUI* control = manager.FindControl(name);
    EXPECT_NE(control, nullptr) << QString::fromWCharArray(name).toStdString();
    return control;
}

template <class T>
T* As(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const wchar_t* iface) {
    DuiLib::CControlUI* control = FindIn(manager, name);
    return control ? static_cast<T*>(control->GetInterface(iface)) : nullptr;
}

inline void Click(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    // A tab just switched lays its controls out on the next round of the event loop.
    uitest::Pump(2);
    manager.UpdateLayout();
    uitest::Click(manager.GetPaintWindow(), uitest::Centre(FindIn(manager, name)));
}

// Clicks into the edit and types, as a user does; text beyond ASCII comes from an input method.
inline void Type(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const QString& text) {
    Click(manager, name);
    QLineEdit* line = As<DuiLib::CEditUI>(manager, name, L"Edit")->GetLineEdit();
    uitest::TypeInto(line, text);
    QTest::keyClick(line, Qt::Key_Tab);  // leaves the edit, so its text is the control's
}

inline bool IsSelected(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    return As<DuiLib::COptionUI>(manager, name, L"Option")->IsSelected();
}

inline std::wstring TextOf(DuiLib::CPaintManagerUI& manager, const wchar_t* name) {
    return FindIn(manager, name)->GetText();
}

// Runs `work` on the first visible top-level window of class `className` once it is up.
inline void WhenWindowOpens(const QString& className, std::function<void(DuiLib::CPaintManagerUI&)> work) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, className, work] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != className || !widget->isVisible()) continue;
            auto* host = DuiLib::CWindowHost::FromHwnd(widget);
            if (!host || !host->Manager()) continue;
            // The work may run event loops that delete the timer, and this lambda with it.
            const auto job = work;
            poll->stop();
            poll->deleteLater();
            uitest::Pump();
            job(*host->Manager());
            return;
        }
    });
    poll->start(10);
}

// Reads the message dialog the settings show, then closes it with OK.
inline void WhenMessageShows(std::wstring* text) {
    WhenWindowOpens("Common_Msg_Dlg", [text](DuiLib::CPaintManagerUI& manager) {
        *text = manager.FindControl(L"MsgText")->GetText();
        Click(manager, L"ButtonOK");
    });
}

// Chooses `folder` in the folder chooser once it opens (an empty one cancels it).
inline void WhenFolderChooserOpens(const QString& folder, QString* title = nullptr) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, folder, title] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        if (title) *title = dialog->windowTitle();
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(folder);
        static_cast<QDialog*>(dialog)->accept();
    });
    poll->start(10);
}

class SettingsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        serverData_ = new TempFolder;
        server_ = new marlet::testing::ServerProcess(serverData_->path());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete serverData_;
    }

    void SetUp() override {
        uitest::App();
        DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        LocalPaths::InitAtStart();
        MarletClient::Config.SetServerUrl(server_->baseUrl());
    }
    void TearDown() override {
        if (host_) {
            SetUiResultTarget(nullptr);
            uitest::Pump();
            bool gone = false;
            QObject::connect(host_->GetHWND(), &QObject::destroyed, [&] { gone = true; });
            host_->Close(DuiLib::IDCLOSE);
            uitest::RunUntil([&] { return gone; });
        }
        if (LocalPaths::IsSignedIn()) {
            MarletClient::UserLogout(nullptr, nullptr);
            LocalPaths::OnLogoutSucceeded();
        }
    }

    // Registers `account` and signs in, as a successful login does.
    void SignIn(const std::string& account) {
        MarletClient::UserRegister(account, "pass-word-1", "1", nullptr, nullptr);
        LocalPaths::SetCurrentAccount(AnsiToWide(account));
        LocalPaths::SetCurrentPassword(L"pass-word-1");
        Json::Value reply;
        MarletClient::UserLogin(
            account, "pass-word-1", [](Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; },
            &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
        LocalPaths::OnLoginSucceeded();
    }

    // Opens the stand-in main window, which the results are delivered to.
    SettingsHost& OpenHost() {
        host_ = new SettingsHost;
        host_->Create(nullptr, L"main", DuiLib::UI_WNDSTYLE_FRAME, 0);
        host_->ShowWindow();
        SetUiResultTarget(host_->GetHWND());
        uitest::Pump();
        return *host_;
    }
    DuiLib::CPaintManagerUI& Manager() { return host_->GetPaintManager(); }

    // The page loads and its profile reply has arrived (the personal buttons come alive).
    void LoadPage() {
        host_->page->Load();
        EXPECT_TRUE(uitest::RunUntil([&] { return FindIn(Manager(), L"person_ButtonApply")->IsEnabled(); }));
    }

    static CSettingsFile UserFile() { return CSettingsFile(WideToAnsi(LocalPaths::GetUserSettingsFile())); }

    static Json::Value Profile() {
        Json::Value reply;
        MarletClient::GetUserProfile([](Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; },
                                     &reply);
        return reply;
    }

    static inline TempFolder* serverData_ = nullptr;
    static inline marlet::testing::ServerProcess* server_ = nullptr;

    TempFolder home_;
    ScopedEnv marletHome_{"MARLET_HOME", (home_.path() / "data").string()};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", (home_.path() / "config").string()};
    ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    SettingsHost* host_ = nullptr;
};

}  // namespace settingstest
