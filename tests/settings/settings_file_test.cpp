/*
 * Checks how settings pass between an INI file and typed values. Some tests write raw text and
 * read it back through the section functions, others write through those functions and compare the
 * file's exact content. The rest use the accessor directly for single values, with a second
 * accessor on the same path or on one whose folder does not exist. The fixture is built anew for
 * each test, so no test sees the file of another.
 */
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"

#include "platform/file_io.h"
#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

namespace {

using platform_test::TempFolder;

class SettingsFileTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this helper, and the test itself goes on.
    void Given(const std::string& content) { ASSERT_TRUE(platform::ReplaceFileAtomically(path_, content)); }
    // The marker tells a file that cannot be read from an empty one.
    std::string Content() const { return platform::ReadWholeFile(path_).value_or("<missing>"); }

    // The order of these three matters: path_ is built from folder_, and file_ from path_.
    TempFolder folder_;
    std::filesystem::path path_ = folder_.path() / "config.ini";
    CSettingsFile file_{path_};
};

TEST_F(SettingsFileTest, ReadsStoredTextsByTheirType) {
    Given(
        "[DOWNLOAD_SETTINGS]\nAUTO_OPEN=true\nAUTO_START=TRUE\nUSE_DEFAULT_DOWNLOAD_DIR=1\n"
        "DOWNLOAD_DIR=/home/用户/下载\n"
        "[COMMON_SETTINGS]\nMAX_UPLOAD_V=12abc\n");
    // Only some spellings count as true: "true" does, while "TRUE" and "1" read as false.
    const settings::DownloadSettings download = settings::ReadDownloadSettings(file_, L"/current");
    EXPECT_TRUE(download.autoOpen);
    EXPECT_FALSE(download.autoStart);
    EXPECT_FALSE(download.useDefaultDownloadDir);
    EXPECT_EQ(download.downloadDir, L"/home/用户/下载");

    const settings::CommonSettings common = settings::ReadCommonSettings(file_);
    // The leading digits count and the rest is ignored: "12abc" gives 12.
    EXPECT_EQ(common.maxUploadSpeed, 12);
    EXPECT_EQ(common.maxDownloadSpeed, 0);
    EXPECT_EQ(common.autoRetryCount, 1);
}

TEST_F(SettingsFileTest, MissingFileOrSectionsGiveTheDefaults) {
    // The first round runs with no file at all, the second with a file that lacks both sections.
    // The login checks after the loop read the file of the second round.
    for (const char* content : {"", "[LOGIN]\nREMPWD=True\n"}) {
        SCOPED_TRACE(content);
        if (*content) Given(content);
        const settings::CommonSettings common = settings::ReadCommonSettings(file_);
        EXPECT_EQ(common.maxUploadSpeed, 0);
        EXPECT_EQ(common.maxDownloadSpeed, 0);
        EXPECT_EQ(common.autoRetryCount, 1);
        const settings::DownloadSettings download = settings::ReadDownloadSettings(file_, L"/home/u/下载");
        EXPECT_FALSE(download.autoOpen);
        EXPECT_FALSE(download.autoStart);
        EXPECT_TRUE(download.useDefaultDownloadDir);
        EXPECT_EQ(download.downloadDir, L"/home/u/下载");
    }
    EXPECT_TRUE(settings::ReadLoginSettings(file_).rememberPassword);
    EXPECT_FALSE(settings::ReadLoginSettings(file_).autoLogin);
}

TEST_F(SettingsFileTest, WritesTheEncodingsReadersExpect) {
    ASSERT_TRUE(settings::WriteLoginSettings(file_, {true, false}));
    ASSERT_TRUE(settings::WriteCommonSettings(file_, {100, -1, 3}));
    ASSERT_TRUE(settings::WriteDownloadSettings(file_, {true, false, false, L"/媒体/下载"}));
    EXPECT_EQ(Content(),
              "[LOGIN]\nREMPWD=True\nAUTOLOGIN=False\n"
              "[COMMON_SETTINGS]\nMAX_UPLOAD_V=100\nMAX_DOWNLOAD_V=-1\nAUTO_RETRY_COUNT=3\n"
              "[DOWNLOAD_SETTINGS]\nAUTO_OPEN=True\nAUTO_START=False\nUSE_DEFAULT_DOWNLOAD_DIR=False\n"
              "DOWNLOAD_DIR=/媒体/下载\n");
}

TEST_F(SettingsFileTest, TwoAccessorsOnOnePathSeeEachOthersWrites) {
    const CSettingsFile other(path_);
    ASSERT_TRUE(file_.WriteString(L"LOGIN", L"NOTE", L"第一"));
    // Section and key are found whatever their case.
    EXPECT_EQ(other.ReadString(L"login", L"note", L"-"), L"第一");
    ASSERT_TRUE(other.WriteString(L"LOGIN", L"NOTE", L"第二"));
    EXPECT_EQ(file_.ReadString(L"LOGIN", L"NOTE", L"-"), L"第二");
}

TEST_F(SettingsFileTest, LongTextsAreCutOnReadAndLongFoldersRefused) {
    const std::wstring longText(300, L'载');
    ASSERT_TRUE(file_.WriteString(L"DOWNLOAD_SETTINGS", L"NOTE", longText));
    EXPECT_EQ(file_.ReadString(L"DOWNLOAD_SETTINGS", L"NOTE", L""), longText.substr(0, 254));
    // The cut applies to the default as well, not just to stored text.
    EXPECT_EQ(file_.ReadString(L"DOWNLOAD_SETTINGS", L"MISSING", longText), longText.substr(0, 254));

    settings::DownloadSettings values;
    // The slash and 253 letters make 254 characters, the longest folder accepted. One more is
    // refused, since it would come back cut.
    values.downloadDir = L"/" + std::wstring(253, L'd');
    EXPECT_TRUE(settings::WriteDownloadSettings(file_, values));
    values.downloadDir += L"d";
    EXPECT_FALSE(settings::WriteDownloadSettings(file_, values));
    EXPECT_EQ(settings::ReadDownloadSettings(file_, L"").downloadDir.size(), 254u);
}

TEST_F(SettingsFileTest, AWriteIntoAMissingFolderFails) {
    const CSettingsFile nowhere(folder_.path() / "gone" / "config.ini");
    EXPECT_FALSE(nowhere.WriteBool(L"LOGIN", L"REMPWD", true));
    EXPECT_FALSE(nowhere.ReadBool(L"LOGIN", L"REMPWD", false));
}

}  // namespace
