#pragma once
// Journeys of the real program on a private X server, driven by xdotool at screen coordinates:
// windows found by title, controls found in a skin built at the window's size, typing, keys and
// screenshots, and a fixture that starts the program against a demo server and signs in.
#include "duilib/journey_support.h"  // tests/duilib
#include "program_support.h"
#include "shell/MainWndBuilder.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace programtest {

inline constexpr char kDemoAccount[] = "demo@marlet.local";
inline constexpr char kDemoPassword[] = "marlet-demo";
inline constexpr wchar_t kMainSkin[] = L"UISkin.xml";

inline QString XDoOutput(const QStringList& args) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Lets the program (and this test's own event loop) run for a while.
inline void LetRun(int ms) {
    uitest::RunUntil([] { return false; }, ms);
}

// The screen rectangle of the visible window with exactly this title, if there is one.
inline std::optional<QRect> VisibleWindow(const QString& title) {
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

inline std::optional<QRect> WaitForWindow(const QString& title, int limitMs = 30000) {
    std::optional<QRect> found;
    uitest::RunUntil([&] { return (found = VisibleWindow(title)).has_value(); }, limitMs);
    return found;
}

inline bool WaitUntilGone(const QString& title, int limitMs = 30000) {
    return uitest::RunUntil([&] { return !VisibleWindow(title); }, limitMs);
}

// A skin built as the program builds it, at a given size, to find where a control lies.
class SkinProbe : public DuiLib::WindowImplBase {
public:
    explicit SkinProbe(std::wstring skin) : m_skin(std::move(skin)) {}
    DuiLib::LPCTSTR GetWindowClassName() const override { return L"SkinProbe"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return m_skin; }
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR tag) override { return m_builder.CreateControl(tag); }

private:
    std::wstring m_skin;
    CMainWndBuilder m_builder;
};

// Which page of a tab layout the program shows when the control is looked for.
struct ShownTab {
    const wchar_t* layout = nullptr;
    int page = 0;
};

// Controls the program shows or hides at the moment looked at, unlike the skin at its start.
using ShownControls = std::vector<std::pair<const wchar_t*, bool>>;

// Where a control lies once shown, relative to the top-left corner of a window of `size`; empty
// when the skin has no such control. Containers the skin hides until the program shows them (a
// toolbar that appears with a selection) are shown for the measure; `shown` then sets the controls
// whose visibility the program changes at that moment.
inline QRect ControlRect(const std::wstring& skin, const wchar_t* control, QSize size, ShownTab tab = {},
                         const ShownControls& shown = {}) {
    DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* probe = new SkinProbe(skin);
    probe->Create(nullptr, L"probe", 0, 0, 0, 0, size.width(), size.height());
    if (tab.layout) {
        if (auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(probe->GetPaintManager().FindControl(tab.layout)))
            tabs->SelectItem(tab.page);
    }
    DuiLib::CControlUI* found = probe->GetPaintManager().FindControl(control);
    for (DuiLib::CControlUI* ancestor = found; ancestor; ancestor = ancestor->GetParent()) ancestor->SetVisible(true);
    for (const auto& [name, visible] : shown)
        if (DuiLib::CControlUI* changed = probe->GetPaintManager().FindControl(name)) changed->SetVisible(visible);
    probe->GetPaintManager().UpdateLayout();
    QRect area;
    if (found) {
        const DuiLib::RECT& rc = found->GetPos();
        area = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
    }
    probe->Close(DuiLib::IDCLOSE);
    uitest::Pump();
    return area;
}

// The centre of a control, relative to the top-left corner of a window of `size`.
inline QPoint ControlCentre(const std::wstring& skin, const wchar_t* control, QSize size, ShownTab tab = {}) {
    const QRect area = ControlRect(skin, control, size, tab);
    return area.isEmpty() ? QPoint(-1, -1)
                          : QPoint((area.left() + area.right() + 1) / 2, (area.top() + area.bottom() + 1) / 2);
}

inline bool DoubleClickAt(QPoint p) {
    return uitest::XDo({QStringLiteral("mousemove"), uitest::Num(p.x()), uitest::Num(p.y()), QStringLiteral("click"),
                        QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                        QStringLiteral("80"), QStringLiteral("1")});
}

inline bool RightClickAt(QPoint p) {
    return uitest::XDo({QStringLiteral("mousemove"), uitest::Num(p.x()), uitest::Num(p.y()), QStringLiteral("click"),
                        QStringLiteral("3")});
}

inline bool Key(const char* key) { return uitest::XDo({QStringLiteral("key"), QString::fromLatin1(key)}); }

inline bool Type(const char* text) {
    // xdotool types a character outside the keyboard map by remapping a spare key for it; typed
    // fast, the program may read the key after the next remapping and a character goes missing.
    const std::string_view typed(text);
    const bool ascii = std::ranges::all_of(typed, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return uitest::XDo({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(ascii ? 20 : 150),
                        QString::fromUtf8(text)});
}

// Saves a part of the screen once the program has drawn there (the screen is black before).
inline void Screenshot(const QRect& area, const char* name) {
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

class ProgramJourney : public ::testing::Test {
protected:
    void SetUp() override {
        if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
        uitest::App();
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-journey-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        if (m_clientProgram == kProgram) m_clientProgram = InstalledUnderUserNamedFolder();
        m_server = std::make_unique<marlet::testing::ServerProcess>(
            m_home / "server", std::vector<std::string>{"--demo"}, m_serverProgram);
    }
    void TearDown() override {
        m_program.reset();
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    // The program as a user has it: in a folder named in Chinese with a space and an emoji, its
    // skin beside it, as a clone under /home/张三/ would hold it.
    QString InstalledUnderUserNamedFolder() {
        const std::filesystem::path built = kProgram.toStdString();
        const std::filesystem::path folder = m_home / "马力特 程序 📦";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::filesystem::create_hard_link(built, folder / "marlet", error);
        if (error) std::filesystem::copy_file(built, folder / "marlet", error);
        std::filesystem::create_directory_symlink(built.parent_path() / "skin", folder / "skin", error);
        EXPECT_FALSE(error) << error.message();
        return QString::fromStdString((folder / "marlet").string());
    }

    std::unique_ptr<programtest::ProgramRun> Start() {
        auto run = std::make_unique<programtest::ProgramRun>(m_home, m_server->baseUrl(), QStringLiteral("xcb"),
                                                             m_clientProgram, m_programEnvironment);
        EXPECT_TRUE(run->Started());
        return run;
    }

    // Starts the program and signs in with the demo account by typing into the login dialog.
    std::optional<QRect> StartAndSignIn() {
        m_program = Start();
        const std::optional<QRect> login = WaitForWindow(kLoginTitle);
        if (!login) return std::nullopt;
        return SignInAs(*login, kDemoAccount, kDemoPassword, "journey_login_typed.png");
    }

    // Types an account and its password into the open login dialog and presses Enter; the main
    // window once it shows.
    std::optional<QRect> SignInAs(const QRect& login, const char* account, const char* password,
                                  const char* screenshot) {
        TypeInto(login.topLeft() + ControlCentre(kLoginSkin, L"accountEdit", login.size()), account);
        TypeInto(login.topLeft() + ControlCentre(kLoginSkin, L"pwdEdit", login.size()), password);
        Screenshot(login, screenshot);
        Key("Return");
        return WaitForWindow(QStringLiteral("marlet"));
    }

    // Clicks into an edit and replaces its text by typing. Under load the program takes a while
    // to give the edit the keyboard after the click; keys sent before that are lost.
    static void TypeInto(QPoint edit, const char* text) {
        uitest::ClickAt(edit);
        LetRun(300);
        Key("ctrl+a");
        Type(text);
    }

    // Opens the settings menu of the main window and clicks one of its rows.
    void PickFromSettingsMenu(const QRect& main, int row, const char* screenshot = nullptr) {
        const QPoint button = InMain(main, L"settingBtn");
        ASSERT_TRUE(uitest::ClickAt(button));
        LetRun(500);  // the menu opens
        const QPoint item = button + QPoint(60, kMenuFirstRowCentre + row * kMenuRow);
        if (screenshot) Screenshot(QRect(button, QSize(156, 252)), screenshot);
        ASSERT_TRUE(uitest::ClickAt(item));
    }

    QPoint InMain(const QRect& main, const wchar_t* control) {
        return main.topLeft() + ControlCentre(kMainSkin, control, main.size());
    }

    // The settings menu's rows: 30 px each below a 5 px inset and a 1 px border.
    static constexpr int kMenuFirstRowCentre = 1 + 5 + 15;
    static constexpr int kMenuRow = 30;
    static constexpr int kMenuLogoutRow = 2;
    static constexpr int kMenuSettingsRow = 5;
    static constexpr int kMenuExitRow = 7;

    static inline const QString kLoginTitle = QStringLiteral("login");
    static inline const QString kMainTitle = QStringLiteral("marlet");
    static inline const QString kConfirmTitle = QStringLiteral("Common_Confirm_Dlg");
    static inline const std::wstring kLoginSkin = L"login.xml";

    // The programs the journey runs; a derived fixture may point them elsewhere before SetUp.
    std::string m_serverProgram = marlet::testing::ServerProcess::kDefaultProgram;
    QString m_clientProgram = kProgram;
    QProcessEnvironment m_programEnvironment;
    std::filesystem::path m_home;
    std::unique_ptr<marlet::testing::ServerProcess> m_server;
    std::unique_ptr<programtest::ProgramRun> m_program;
};

}  // namespace programtest
