// Journeys of the real program on a private X server, driven by xdotool at screen coordinates:
// sign in by typing into the login dialog, a second start bringing the hidden window back,
// logging out through the settings menu, and exiting. Screenshots go to build/test/screens/.
#include "duilib/journey_support.h"  // tests/duilib
#include "program_support.h"
#include "shell/MainWndBuilder.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cstdlib>
#include <optional>

namespace {

using namespace DuiLib;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

constexpr char kDemoAccount[] = "demo@marlet.local";
constexpr char kDemoPassword[] = "marlet-demo";
constexpr wchar_t kMainSkin[] = L"UISkin.xml";
const QString kConfirmTitle = QStringLiteral("Common_Confirm_Dlg");
// The tray menu's rows: 30 px each below a 5 px inset and a 1 px border.
constexpr int kMenuFirstRowCentre = 1 + 5 + 15;
constexpr int kMenuRow = 30;
constexpr int kMenuLogoutRow = 2;
constexpr int kMenuExitRow = 7;

QString XDoOutput(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// The screen rectangle of the visible window with exactly this title, if there is one.
std::optional<QRect> VisibleWindow(const QString& title) {
    const QString id = XDoOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  "^" + title + "$"})
                           .section('\n', 0, 0);
    if (id.isEmpty()) return std::nullopt;
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line :
         XDoOutput({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith(QLatin1String("X="))) x = value.toInt();
        if (line.startsWith(QLatin1String("Y="))) y = value.toInt();
        if (line.startsWith(QLatin1String("WIDTH="))) w = value.toInt();
        if (line.startsWith(QLatin1String("HEIGHT="))) h = value.toInt();
    }
    if (w <= 0 || h <= 0) return std::nullopt;
    return QRect(x, y, w, h);
}

std::optional<QRect> WaitForWindow(const QString& title, int limitMs = 30000) {
    std::optional<QRect> found;
    uitest::RunUntil([&] { return (found = VisibleWindow(title)).has_value(); }, limitMs);
    return found;
}

bool WaitUntilGone(const QString& title, int limitMs = 30000) {
    return uitest::RunUntil([&] { return !VisibleWindow(title); }, limitMs);
}

// A skin built as the program builds it, at a given size, to find where a control lies.
class SkinProbe : public WindowImplBase {
public:
    explicit SkinProbe(std::wstring skin) : m_skin(std::move(skin)) {}
    LPCTSTR GetWindowClassName() const override { return L"SkinProbe"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override { return m_skin; }
    CControlUI* CreateControl(LPCTSTR tag) override { return m_builder.CreateControl(tag); }

private:
    std::wstring m_skin;
    CMainWndBuilder m_builder;
};

// The centre of a control, relative to the top-left corner of a window of `size`.
QPoint ControlCentre(const std::wstring& skin, const wchar_t* control, QSize size) {
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* probe = new SkinProbe(skin);
    probe->Create(nullptr, L"probe", 0, 0, 0, 0, size.width(), size.height());
    probe->GetPaintManager().UpdateLayout();
    CControlUI* found = probe->GetPaintManager().FindControl(control);
    const QPoint centre = found ? uitest::Centre(found) : QPoint(-1, -1);
    probe->Close(IDCLOSE);
    uitest::Pump();
    return centre;
}

bool Key(const char* key) { return uitest::XDo({QStringLiteral("key"), QString::fromLatin1(key)}); }

bool Type(const char* text) {
    return uitest::XDo(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QString::fromLatin1(text)});
}

// Saves a part of the screen once the program has drawn there (the screen is black before).
void Screenshot(const QRect& area, const char* name) {
    QImage shot;
    uitest::RunUntil(
        [&] {
            shot = QGuiApplication::primaryScreen()
                       ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                       .toImage();
            return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) != QColor(Qt::black);
        },
        10000);
    EXPECT_TRUE(uitest::SavePng(shot, std::string(MARLET_BINARY_DIR "/test/screens/") + name));
}

class LoginJourney : public ::testing::Test {
protected:
    void SetUp() override {
        if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
        uitest::App();
        char pattern[] = "/tmp/marlet-journey-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_home = pattern;
        m_server =
            std::make_unique<marlet::testing::ServerProcess>(m_home / "server", std::vector<std::string>{"--demo"});
    }
    void TearDown() override {
        m_program.reset();
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    std::unique_ptr<programtest::ProgramRun> Start() {
        auto run = std::make_unique<programtest::ProgramRun>(m_home, m_server->baseUrl(), QStringLiteral("xcb"));
        EXPECT_TRUE(run->Started());
        return run;
    }

    // Starts the program and signs in with the demo account by typing into the login dialog.
    std::optional<QRect> StartAndSignIn() {
        m_program = Start();
        const std::optional<QRect> login = WaitForWindow(kLoginTitle);
        if (!login) return std::nullopt;
        const QPoint account = login->topLeft() + ControlCentre(kLoginSkin, L"accountEdit", login->size());
        const QPoint password = login->topLeft() + ControlCentre(kLoginSkin, L"pwdEdit", login->size());
        uitest::ClickAt(account);
        Key("ctrl+a");
        Type(kDemoAccount);
        uitest::ClickAt(password);
        Key("ctrl+a");
        Type(kDemoPassword);
        Screenshot(*login, "journey_login_typed.png");
        Key("Return");
        return WaitForWindow(QStringLiteral("marlet"));
    }

    QPoint InMain(const QRect& main, const wchar_t* control) {
        return main.topLeft() + ControlCentre(kMainSkin, control, main.size());
    }

    // Opens the settings menu and clicks one of its rows.
    void PickFromSettingsMenu(const QRect& main, int row, const char* screenshot = nullptr) {
        const QPoint button = InMain(main, L"settingBtn");
        ASSERT_TRUE(uitest::ClickAt(button));
        uitest::Pump(20);
        const QPoint item = button + QPoint(60, kMenuFirstRowCentre + row * kMenuRow);
        if (screenshot) Screenshot(QRect(button, QSize(156, 252)), screenshot);
        ASSERT_TRUE(uitest::ClickAt(item));
    }

    static inline const QString kLoginTitle = QStringLiteral("login");
    static inline const std::wstring kLoginSkin = L"login.xml";

    std::filesystem::path m_home;
    std::unique_ptr<marlet::testing::ServerProcess> m_server;
    std::unique_ptr<programtest::ProgramRun> m_program;
};

TEST_F(LoginJourney, SignInShowsTheMainWindowAndExitFromTheMenuEndsTheProgram) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    // The welcome line slides in.
    uitest::RunUntil([] { return false; }, 2500);
    Screenshot(*main, "journey_main_window.png");

    PickFromSettingsMenu(*main, kMenuExitRow, "journey_settings_menu.png");
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

TEST_F(LoginJourney, ASecondStartBringsTheHiddenMainWindowBack) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"closeBtn")));
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("marlet")));

    auto second = Start();
    EXPECT_TRUE(second->EndsCleanly(30000));
    EXPECT_TRUE(WaitForWindow(QStringLiteral("marlet")).has_value());
    EXPECT_TRUE(m_program->Running());
}

TEST_F(LoginJourney, LogOutThroughTheSettingsMenuThenExitFromTheLoginDialog) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuLogoutRow);
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("marlet")));
    const std::optional<QRect> login = WaitForWindow(kLoginTitle);
    ASSERT_TRUE(login.has_value());

    // The login dialog's close button is the way out once signed out.
    ASSERT_TRUE(uitest::ClickAt(login->topLeft() + ControlCentre(kLoginSkin, L"closeBtn", login->size())));
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

// Mid-way: the program is told to end while its exit question waits for an answer.
TEST_F(LoginJourney, SigtermWhileTheExitQuestionIsOpenEndsCleanly) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuExitRow);
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    m_program->Signal(SIGTERM);
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

}  // namespace
