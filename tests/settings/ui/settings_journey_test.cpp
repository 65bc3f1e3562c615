// The settings page with real input on a private X server, against a live marlet-server: the
// download folder chosen through the folder chooser and a download speed limit, both applied,
// reach the next download.
#include "duilib/journey_support.h"  // tests/duilib
#include "live_service.h"            // tests/transfer
#include "settings/SettingsSections.h"
#include "settings_test_support.h"

#include <fstream>

namespace {

using namespace DuiLib;
using namespace settingstest;
using uitest::ClickAt;
using uitest::XDo;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

class SettingsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        LocalPaths::InitAtStart();
        LocalPaths::SetCurrentAccount(L"transfer@example.com");
        LocalPaths::OnLoginSucceeded();
    }
    void TearDown() override {
        SetUiResultTarget(nullptr);
        if (host_) {
            bool gone = false;
            QObject::connect(host_->GetHWND(), &QObject::destroyed, [&] { gone = true; });
            host_->Close(IDCLOSE);
            uitest::RunUntil([&] { return gone; });
        }
        LocalPaths::OnLogoutSucceeded();
    }

    QPoint At(const wchar_t* name) {
        uitest::Pump(2);
        host_->GetPaintManager().UpdateLayout();
        return host_->GetHWND()->mapToGlobal(uitest::Centre(host_->Find(name)));
    }
    // Clicks into the edit and replaces its text by typing.
    void TypeInto(const wchar_t* name, const QString& text) {
        ASSERT_TRUE(ClickAt(At(name)));
        uitest::Pump(5);
        ASSERT_TRUE(XDo({"key", "ctrl+a"}));
        ASSERT_TRUE(XDo({"type", "--delay", "20", text}));
        ASSERT_TRUE(XDo({"key", "Tab"}));
        uitest::Pump(5);
    }

    platform_test::TempFolder home_;
    ScopedEnv marletHome_{"MARLET_HOME", (home_.path() / "data").string()};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", (home_.path() / "config").string()};
    LiveService live_;
    SettingsHost* host_ = nullptr;
};

TEST_F(SettingsJourney, ChosenFolderAndSpeedLimitReachTheNextDownload) {
    if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::string content = RandomBytes(48 * 1024);
    const std::string source = live_.Folder().File("report.bin");
    WriteWholeFile(source, content);
    const std::string fileId = live_.Upload(source);
    ASSERT_FALSE(fileId.empty());
    const std::filesystem::path chosen = home_.path() / "downloads";
    std::filesystem::create_directories(chosen);

    host_ = new SettingsHost;
    host_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
    host_->ShowWindow();
    host_->GetHWND()->move(40, 40);
    SetUiResultTarget(host_->GetHWND());
    ASSERT_TRUE(uitest::RunUntil([&] { return host_->GetHWND()->isVisible(); }));
    host_->page->Load();
    ASSERT_TRUE(uitest::RunUntil([&] { return host_->Find(L"person_ButtonApply")->IsEnabled(); }));

    // The download tab: a folder of one's own, picked in the chooser by typing its path.
    ASSERT_TRUE(ClickAt(At(L"downloadSettings")));
    ASSERT_TRUE(ClickAt(At(L"settings_define_dir_Op")));
    ASSERT_TRUE(uitest::RunUntil([&] { return host_->Find(L"ButtonSelectDir")->IsEnabled(); }));
    bool chooserSeen = false;
    auto* poll = new QTimer;
    // The folder's name goes into the chooser's field directly: xdotool types a name outside the
    // keyboard map by remapping keys, slowly, and a journey running beside this one may take the
    // focus meanwhile. Return is a real key, pressed until the chooser takes the folder.
    QObject::connect(poll, &QTimer::timeout, [poll, &chosen, &chooserSeen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (chooserSeen) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        if (!chooserSeen) {
            chooserSeen = true;
            dialog->selectFile(QString::fromStdString(chosen.string()));
            poll->setInterval(500);
            return;
        }
        XDo({"key", "Return"});
    });
    poll->start(20);
    ASSERT_TRUE(ClickAt(At(L"ButtonSelectDir")));
    const std::wstring expectedFolder = AnsiToWide(chosen.string()) + L"/";
    EXPECT_TRUE(uitest::RunUntil([&] { return host_->Find(L"settings_download_dir")->GetText() == expectedFolder; }))
        << QString::fromStdWString(host_->Find(L"settings_download_dir")->GetText()).toStdString();
    EXPECT_TRUE(chooserSeen);
    ASSERT_TRUE(ClickAt(At(L"download_ButtonApply")));
    ASSERT_TRUE(uitest::RunUntil([&] { return LocalPaths::GetDownloadFolder() == expectedFolder; }));

    // The common tab: a download speed limit.
    ASSERT_TRUE(ClickAt(At(L"commonSettings")));
    TypeInto(L"settings_download_v", "64");
    ASSERT_TRUE(ClickAt(At(L"common_ButtonApply")));
    const CSettingsFile userFile(WideToAnsi(LocalPaths::GetUserSettingsFile()));
    ASSERT_TRUE(uitest::RunUntil([&] { return settings::ReadCommonSettings(userFile).maxDownloadSpeed == 64; }));
    EXPECT_EQ(settings::ReadDownloadSettings(userFile, L"").downloadDir, expectedFolder);

    // A download started now, as the drive views start one, lands in that folder under that limit.
    const std::string target = WideToAnsi(LocalPaths::GetDownloadFolder()) + "report.bin";
    const std::shared_ptr<CTask> task = live_.NewDownload(fileId, target);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->GetMaxSpeed(), 64);
    EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
    EXPECT_EQ(ReadWholeFile((chosen / "report.bin").string()), content);
}

}  // namespace
