// The settings page inside a stand-in main window, against a live marlet-server, worked with real
// clicks and keys.
#include "settings_test_support.h"

#include "platform/autostart.h"
#include "platform/file_io.h"
#include "settings/SettingsSections.h"
#include "transfer/task_manager.h"

namespace {

using namespace settingstest;
using namespace DuiLib;

// Works the settings page with clicks and typed text, then checks the controls, the user's
// settings file, the profile on the server and the notices the host collects. Each test signs in
// before it opens the host, because the paths behind UserFile() come from LocalPaths, which
// SignIn() prepares. LoadPage() fills the tabs and waits for the profile reply; tests that look at
// the time before the reply, or at a reply that fails, call Load() themselves. Replies arrive
// through the event loop, so checks on them wait in RunUntil(), while stored settings are read
// straight after the click that applies them.
class SettingsPage : public SettingsFixture {};

TEST_F(SettingsPage, WithoutSectionsTheDefaultsShowAndTheFolderStays) {
    SignIn("defaults@example.com");
    // Taken before the page exists, so the later comparisons show that loading without stored
    // sections leaves the folder alone. It must not be empty, or the check after
    // ClearDownloadFolder() would prove nothing.
    const std::wstring folder = LocalPaths::GetDownloadFolder();
    ASSERT_FALSE(folder.empty());
    SettingsHost& host = OpenHost();
    ASSERT_TRUE(host.pageBound);
    EXPECT_EQ(TextOf(Manager(), L"settings_sex_edit"), L"男");  // companions follow their combos
    EXPECT_EQ(TextOf(Manager(), L"settings_retry_count_edit"), L"1");
    LoadPage();

    EXPECT_EQ(TextOf(Manager(), L"settings_upload_v"), L"0");
    EXPECT_EQ(TextOf(Manager(), L"settings_download_v"), L"0");
    EXPECT_EQ(TextOf(Manager(), L"settings_retry_count_edit"), L"1");
    EXPECT_FALSE(IsSelected(Manager(), L"settings_auto_open"));
    EXPECT_FALSE(IsSelected(Manager(), L"settings_auto_start"));
    EXPECT_TRUE(IsSelected(Manager(), L"settings_default_dir_Op"));
    EXPECT_FALSE(IsSelected(Manager(), L"settings_define_dir_Op"));
    // The chooser button follows the two folder options: it is off under the default one and comes
    // on once settings_define_dir_Op is selected.
    EXPECT_FALSE(FindIn(Manager(), L"ButtonSelectDir")->IsEnabled());
    EXPECT_EQ(TextOf(Manager(), L"settings_download_dir"), folder);
    EXPECT_EQ(LocalPaths::GetDownloadFolder(), folder);
    EXPECT_TRUE(host.notices.empty());

    settings_ui::CSettingsWnd::ClearDownloadFolder();
    EXPECT_EQ(LocalPaths::GetDownloadFolder(), L"");
}

TEST_F(SettingsPage, HeadersSwitchTabsInTheirOrder) {
    SignIn("tabs@example.com");
    OpenHost();
    auto* tabs = As<CTabLayoutUI>(Manager(), L"settingswitch", L"TabLayout");
    // The personal tab comes last, so index 0 is reached by a click away from tab 2 and not by
    // having been there from the start.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"commonSettings", 1}, {L"downloadSettings", 2}, {L"personSettings", 0}};
    for (const auto& [header, tab] : cases) {
        Click(Manager(), header);
        EXPECT_EQ(tabs->GetCurSel(), tab) << QString::fromWCharArray(header).toStdString();
    }
}

// Pictures of the three tabs for a look: build/<dir>/test/screens/settings_page_*.png.
TEST_F(SettingsPage, TabsRenderForALook) {
    SignIn("look@example.com");
    SettingsHost& host = OpenHost();
    LoadPage();
    host.panel->ShowAccount(L"look@example.com");
    for (const wchar_t* header : {L"personSettings", L"commonSettings", L"downloadSettings"}) {
        Click(Manager(), header);
        // Click() updates the layout before it clicks, not after, so the tab just chosen needs a
        // round of the event loop before the window is grabbed.
        uitest::Pump();
        const std::string name = QString::fromWCharArray(header).toStdString();
        // Only the saving is checked; the picture is not compared with anything.
        EXPECT_TRUE(
            uitest::GrabToPng(host.GetHWND(), MARLET_BINARY_DIR "/test/screens/settings_page_" + name + ".png"));
    }
}

TEST_F(SettingsPage, ApplyCommonStoresNumbersAsTypedAndLeavesTheDownloadSectionAlone) {
    SignIn("common@example.com");
    ASSERT_TRUE(UserFile().WriteString(L"DOWNLOAD_SETTINGS", L"AUTO_START", L"True"));
    // The whole text is kept, not just the one value, so that a rewritten or reordered download
    // section shows up too. The ASSERT above matters here, as an empty text would be found in any
    // file.
    const std::string before = platform::ReadWholeFile(UserFile().Path()).value_or("");
    SettingsHost& host = OpenHost();
    LoadPage();
    Click(Manager(), L"commonSettings");
    // Leading digits count and the rest is dropped: "12abc" is stored as 12 and "300" as 300. Text
    // without a leading digit, such as "abc", is stored as 0 and does not keep the former retry
    // count of 1.
    Type(Manager(), L"settings_upload_v", "12abc");
    Type(Manager(), L"settings_download_v", "300");
    Type(Manager(), L"settings_retry_count_edit", "abc");
    Click(Manager(), L"common_ButtonApply");

    const settings::CommonSettings stored = settings::ReadCommonSettings(UserFile());
    EXPECT_EQ(stored.maxUploadSpeed, 12);
    EXPECT_EQ(stored.maxDownloadSpeed, 300);
    EXPECT_EQ(stored.autoRetryCount, 0);
    EXPECT_EQ(UserFile().ReadString(L"DOWNLOAD_SETTINGS", L"AUTO_START", L""), L"True");
    const std::string after = platform::ReadWholeFile(UserFile().Path()).value_or("");
    EXPECT_NE(after.find(before), std::string::npos) << after;  // the download lines are as they were
    // The limits hold at once, for new and running transfers alike.
    EXPECT_EQ(MarletClient::Config.GetMaxUploadSpeed(), 12);
    EXPECT_EQ(MarletClient::Config.GetMaxDownloadSpeed(), 300);
    EXPECT_EQ(MarletClient::Config.GetMaxRetry(), 0);

    // Cancel shows the stored values again, whatever was typed since.
    Type(Manager(), L"settings_download_v", "999");
    Click(Manager(), L"common_ButtonCancel");
    EXPECT_EQ(TextOf(Manager(), L"settings_download_v"), L"300");
    // OK on the page applies as well, and never closes it.
    Type(Manager(), L"settings_download_v", "64");
    Click(Manager(), L"common_ButtonOK");
    EXPECT_EQ(settings::ReadCommonSettings(UserFile()).maxDownloadSpeed, 64);
    EXPECT_TRUE(host.GetHWND()->isVisible());
    // The limits belong to the process and not to the fixture, so the 64 applied last would still
    // hold in the tests that follow. Zero is also what the page shows when nothing is stored.
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
}

TEST_F(SettingsPage, ChosenFolderGetsOneSlashAndIsStoredOnApply) {
    SignIn("folder@example.com");
    // The name goes beyond ASCII, so the path has to survive the conversions between narrow and
    // wide text. The folder must exist, because applying a missing one is refused.
    const std::filesystem::path chosen = home_.path() / "我的下载";
    std::filesystem::create_directories(chosen);
    OpenHost();
    LoadPage();
    Click(Manager(), L"downloadSettings");
    Click(Manager(), L"settings_define_dir_Op");
    EXPECT_TRUE(FindIn(Manager(), L"ButtonSelectDir")->IsEnabled());

    // The answer is armed before the click, since the chooser is modal and is closed by a timer
    // that runs inside its loop.
    WhenFolderChooserOpens("");  // a cancelled chooser changes nothing
    const std::wstring shown = TextOf(Manager(), L"settings_download_dir");
    Click(Manager(), L"ButtonSelectDir");
    EXPECT_EQ(TextOf(Manager(), L"settings_download_dir"), shown);

    QString title;
    WhenFolderChooserOpens(QString::fromStdString(chosen.string()), &title);
    Click(Manager(), L"ButtonSelectDir");
    EXPECT_EQ(title, "请选择文件夹");
    // The chosen path ends without a slash, so ".../我的下载" has to become ".../我的下载/" in the control
    // and in the file.
    const std::wstring expected = AnsiToWide(chosen.string()) + L"/";
    EXPECT_EQ(TextOf(Manager(), L"settings_download_dir"), expected);
    EXPECT_NE(settings::ReadDownloadSettings(UserFile(), L"-").downloadDir, expected);  // not before Apply

    Click(Manager(), L"download_ButtonApply");
    const settings::DownloadSettings stored = settings::ReadDownloadSettings(UserFile(), L"-");
    EXPECT_EQ(stored.downloadDir, expected);
    EXPECT_FALSE(stored.useDefaultDownloadDir);
    EXPECT_EQ(LocalPaths::GetDownloadFolder(), expected);
}

TEST_F(SettingsPage, DefaultOptionStoresTheDefaultFolderAndAnUnusableFolderIsRefused) {
    SignIn("default.dir@example.com");
    const std::wstring defaultFolder = LocalPaths::MakeDefaultDownloadFolder();
    SettingsHost& host = OpenHost();
    LoadPage();
    Click(Manager(), L"downloadSettings");

    Click(Manager(), L"settings_define_dir_Op");
    // One path is relative, the other absolute but never created. Each Apply is refused with a
    // notice of its own, hence the two awaited below.
    for (const QString& unusable :
         {QString("relative/folder"), QString::fromStdString((home_.path() / "gone").string())}) {
        Type(Manager(), L"settings_download_dir", unusable);
        Click(Manager(), L"download_ButtonApply");
    }
    EXPECT_TRUE(uitest::RunUntil([&] { return host.notices.size() == 2; }));
    for (const auto& notice : host.notices)
        EXPECT_EQ(notice, std::make_pair(3, std::wstring(L"下载文件夹无效，请选择一个已存在的文件夹")));
    // Getting the fallback "none" back shows that the refused folders never reached the file.
    EXPECT_EQ(UserFile().ReadString(L"DOWNLOAD_SETTINGS", L"DOWNLOAD_DIR", L"none"), L"none");

    // This folder exists and would be accepted, so finding the default folder stored shows that
    // the selected option outweighs the text left in the edit.
    Type(Manager(), L"settings_download_dir", "/tmp/");
    Click(Manager(), L"settings_default_dir_Op");
    EXPECT_FALSE(FindIn(Manager(), L"ButtonSelectDir")->IsEnabled());
    Click(Manager(), L"download_ButtonOK");
    const settings::DownloadSettings stored = settings::ReadDownloadSettings(UserFile(), L"-");
    EXPECT_TRUE(stored.useDefaultDownloadDir);
    EXPECT_EQ(stored.downloadDir, defaultFolder);
    EXPECT_EQ(LocalPaths::GetDownloadFolder(), defaultFolder);
}

TEST_F(SettingsPage, StartWithTheSystemWritesAndRemovesTheAutostartEntry) {
    SignIn("autostart@example.com");
    OpenHost();
    LoadPage();
    Click(Manager(), L"downloadSettings");
    // The option starts unselected for a new user, so this click turns it on and the same click
    // further down turns it off again.
    Click(Manager(), L"settings_auto_open");
    Click(Manager(), L"download_ButtonApply");
    ASSERT_TRUE(platform::HasAutostartEntry());
    // The fixture points XDG_CONFIG_HOME into the test's own folder, which keeps the entry out of
    // the autostart folder of whoever runs the tests.
    EXPECT_EQ(platform::AutostartEntryPath(), home_.path() / "config" / "autostart" / "marlet.desktop");
    const std::string entry = platform::ReadWholeFile(platform::AutostartEntryPath()).value_or("");
    EXPECT_NE(entry.find("settings_ui_tests"), std::string::npos) << entry;
    EXPECT_TRUE(settings::ReadDownloadSettings(UserFile(), L"").autoOpen);

    Click(Manager(), L"settings_auto_open");
    Click(Manager(), L"download_ButtonApply");
    EXPECT_FALSE(platform::HasAutostartEntry());
    EXPECT_FALSE(settings::ReadDownloadSettings(UserFile(), L"").autoOpen);
}

TEST_F(SettingsPage, PersonalTabRoundTripsThroughTheService) {
    SignIn("profile@example.com");
    SettingsHost& host = OpenHost();
    // LoadPage() would wait until the buttons come alive and miss the state checked next. No event
    // loop runs between this call and those checks.
    host.page->Load();
    // Until the profile is in, sending the tab would wipe it.
    EXPECT_FALSE(FindIn(Manager(), L"person_ButtonApply")->IsEnabled());
    EXPECT_FALSE(FindIn(Manager(), L"person_ButtonOK")->IsEnabled());
    ASSERT_TRUE(uitest::RunUntil([&] { return FindIn(Manager(), L"person_ButtonApply")->IsEnabled(); }));

    Type(Manager(), L"settings_nickname", "小明");
    Type(Manager(), L"settings_breif", "你好");
    // Type() works through the line edit of an Edit control; the birthday is a DateTime control,
    // so its text is set directly.
    FindIn(Manager(), L"settings_birthday")->SetText(L"1990-05-17");
    As<CComboUI>(Manager(), L"settings_sex_combo", L"Combo")->SelectItem(1);
    EXPECT_EQ(TextOf(Manager(), L"settings_sex_edit"), L"女");
    Click(Manager(), L"person_ButtonApply");
    // Notices pile up over the whole test, so each step waits for the next count. It is an ASSERT
    // because the element is indexed right after. Kind 1 marks success and kind 3 a failure.
    ASSERT_TRUE(uitest::RunUntil([&] { return host.notices.size() == 1; }));
    EXPECT_EQ(host.notices[0], std::make_pair(1, std::wstring(L"修改用户个人信息成功")));
    EXPECT_EQ(Profile()["gender"].asString(), "1");

    As<CComboUI>(Manager(), L"settings_sex_combo", L"Combo")->SelectItem(0);
    Click(Manager(), L"person_ButtonOK");
    ASSERT_TRUE(uitest::RunUntil([&] { return host.notices.size() == 2; }));
    // The second send changed only the gender, so the nickname and intro found here must have been
    // sent along unchanged.
    const Json::Value stored = Profile();
    EXPECT_EQ(stored["gender"].asString(), "0");
    EXPECT_EQ(stored["nickname"].asString(), "小明");
    EXPECT_EQ(stored["intro"].asString(), "你好");

    // Cancel asks again and refills the tab from the service.
    Type(Manager(), L"settings_nickname", "changed");
    As<CComboUI>(Manager(), L"settings_sex_combo", L"Combo")->SelectItem(1);
    Click(Manager(), L"person_ButtonCancel");
    // The nickname serves as the sign that the reply is in; gender and birthday are refilled from
    // the same profile and can be checked without another wait.
    ASSERT_TRUE(uitest::RunUntil([&] { return TextOf(Manager(), L"settings_nickname") == L"小明"; }));
    EXPECT_EQ(As<CComboUI>(Manager(), L"settings_sex_combo", L"Combo")->GetCurSel(), 0);
    EXPECT_EQ(TextOf(Manager(), L"settings_sex_edit"), L"男");
    EXPECT_EQ(TextOf(Manager(), L"settings_birthday"), AnsiToWide(stored["birthday"].asString()));
    const SYSTEMTIME& time = As<CDateTimeUI>(Manager(), L"settings_birthday", L"DateTime")->GetTime();
    EXPECT_EQ(time.wYear, 1990);
    EXPECT_EQ(time.wMonth, 5);
    EXPECT_EQ(time.wDay, 17);

    // Month 13 and day 40 do not exist. The text expected below is the one settings_rules_test.cpp
    // ties to reply code 2.
    FindIn(Manager(), L"settings_birthday")->SetText(L"1990-13-40");
    Click(Manager(), L"person_ButtonApply");
    ASSERT_TRUE(uitest::RunUntil([&] { return host.notices.size() == 3; }));
    EXPECT_EQ(host.notices[2], std::make_pair(3, std::wstring(L"修改用户个人信息失败，生日格式错误")));
}

TEST_F(SettingsPage, ProfileFailuresAreReportedAndKeepThePersonalTabShut) {
    SignIn("lost@example.com");
    SettingsHost& host = OpenHost();
    // Set only after SignIn(), which needs the live server. LoadPage() is no use here either, as
    // it waits for a button that stays disabled.
    MarletClient::Config.SetServerUrl("http://127.0.0.1:9/nds/api");  // nobody answers there
    host.page->Load();
    ASSERT_TRUE(uitest::RunUntil([&] { return !host.notices.empty(); }, 20000));
    EXPECT_EQ(host.notices[0], std::make_pair(3, std::wstring(L"获取个人信息失败，服务器没响应或响应错误")));
    EXPECT_FALSE(FindIn(Manager(), L"person_ButtonApply")->IsEnabled());
    // TearDown() still signs the user out through this configuration, so the live address has to
    // be back by then.
    MarletClient::Config.SetServerUrl(server_->baseUrl());
}

TEST_F(SettingsPage, ClearCacheEmptiesTheImageCacheAndSaysSo) {
    SignIn("cache@example.com");
    const std::filesystem::path cache = WideToAnsi(LocalPaths::GetImageCacheFolder());
    // One file lies deep and one at the top, so clearing must go through subfolders as well as
    // remove plain files.
    std::filesystem::create_directories(cache / "thumbs" / "2026");
    std::ofstream(cache / "thumbs" / "2026" / "a.png") << "x";
    std::ofstream(cache / "b.png") << "x";
    OpenHost();
    Click(Manager(), L"commonSettings");
    std::wstring message;
    WhenMessageShows(&message);
    Click(Manager(), L"ButtonClearCache");
    EXPECT_EQ(message, L"清除缓存成功");
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(std::filesystem::is_empty(cache));

    // Signed out there is no cache to clear.
    MarletClient::UserLogout(nullptr, nullptr);
    // Ends the session for LocalPaths too, as TearDown() does. TearDown() then finds nobody signed
    // in and skips its own logout.
    LocalPaths::OnLogoutSucceeded();
    // An armed answer works for one dialog only, so the second message needs its own.
    WhenMessageShows(&message);
    Click(Manager(), L"ButtonClearCache");
    EXPECT_EQ(message, L"清除缓存失败");
}

}  // namespace
