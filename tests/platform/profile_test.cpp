/*
 * Pins down the INI-style settings format: how values are read, cut and defaulted, and what a
 * write may change in the file. Read tests mostly load a shared sample and compare typed results
 * against a fallback. Write tests compare the whole file content, so an unintended change to a
 * comment, blank line or line break shows up. Every test gets its own folder, and the file does
 * not exist until a test writes it.
 */
#include "platform/profile.h"
#include "platform/file_io.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform_test::TempFolder;

class Profile : public ::testing::Test {
protected:
    // A failing ASSERT here returns from this helper only; the calling test goes on.
    void Given(const std::string& content) { ASSERT_TRUE(platform::ReplaceFileAtomically(file_, content)); }
    // The placeholder tells an absent or unreadable file from an empty one.
    std::string Content() const { return platform::ReadWholeFile(file_).value_or("<missing>"); }

    // Must stay declared before file_, whose initializer uses it.
    TempFolder folder_;
    std::filesystem::path file_ = folder_.path() / "config.ini";
};

// The odd values are deliberate: spaces around a value, digits followed by letters, no digits at
// all, an empty value and several spellings of true. The tests below depend on them.
const char* const kSample =
    "; remembered by the login dialog\n"
    "[LOGIN]\n"
    "REMPWD=True\n"
    "AUTOLOGIN = true \n"
    "\n"
    "[COMMON_SETTINGS]\n"
    "MAX_UPLOAD_V=12abc\n"
    "MAX_DOWNLOAD_V=-40\n"
    "AUTO_RETRY_COUNT=abc\n"
    "EMPTY=\n"
    "\n"
    "[DOWNLOAD_SETTINGS]\n"
    "AUTO_OPEN=TRUE\n"
    "AUTO_START=1\n"
    "USE_DEFAULT_DOWNLOAD_DIR=yes\n"
    "DOWNLOAD_DIR=/home/u/下载/\n";

TEST_F(Profile, ReadsIntegersByTheirLeadingDigits) {
    Given(kSample);
    struct Case {
        const char* section;
        const char* key;
        int fallback;
        int expected;
    };
    // "12abc" reads as 12 and stops at the first letter. "abc" gives 0 and not the fallback 7,
    // because the key has a value; an empty value counts like a missing key and gives 7.
    const Case cases[] = {
        {"COMMON_SETTINGS", "MAX_UPLOAD_V", 7, 12},
        {"COMMON_SETTINGS", "MAX_DOWNLOAD_V", 7, -40},
        {"COMMON_SETTINGS", "AUTO_RETRY_COUNT", 7, 0},  // present without digits
        {"COMMON_SETTINGS", "EMPTY", 7, 7},
        {"COMMON_SETTINGS", "MISSING", 1, 1},
        {"NO_SUCH_SECTION", "MAX_UPLOAD_V", 1, 1},
        {"common_settings", "max_upload_v", 7, 12},  // names ignore case
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReadProfileInt(file_, c.section, c.key, c.fallback), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(Profile, ReadsBooleansTrueOnlyForTrueOrLowerCaseTrue) {
    Given(kSample);
    struct Case {
        const char* section;
        const char* key;
        bool fallback;
        bool expected;
    };
    // For keys that are present the fallback is the opposite of the expected result, so returning
    // the fallback by mistake would fail. " true " passes because the surrounding spaces are
    // dropped.
    const Case cases[] = {
        {"LOGIN", "REMPWD", false, true},
        {"LOGIN", "AUTOLOGIN", false, true},
        {"DOWNLOAD_SETTINGS", "AUTO_OPEN", true, false},   // "TRUE"
        {"DOWNLOAD_SETTINGS", "AUTO_START", true, false},  // "1"
        {"DOWNLOAD_SETTINGS", "USE_DEFAULT_DOWNLOAD_DIR", true, false},
        {"DOWNLOAD_SETTINGS", "MISSING", true, true},
        {"DOWNLOAD_SETTINGS", "MISSING", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReadProfileBool(file_, c.section, c.key, c.fallback), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(Profile, MissingFileYieldsEveryDefault) {
    EXPECT_EQ(platform::ReadProfileInt(file_, "COMMON_SETTINGS", "AUTO_RETRY_COUNT", 1), 1);
    EXPECT_TRUE(platform::ReadProfileBool(file_, "DOWNLOAD_SETTINGS", "USE_DEFAULT_DOWNLOAD_DIR", true));
    EXPECT_EQ(platform::ReadProfileString(file_, "DOWNLOAD_SETTINGS", "DOWNLOAD_DIR", "/d/"), "/d/");
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(Profile, KeyOfAnotherSectionIsNotFound) {
    Given(kSample);
    EXPECT_EQ(platform::ReadProfileString(file_, "LOGIN", "DOWNLOAD_DIR", "none"), "none");
    EXPECT_EQ(platform::ReadProfileString(file_, "DOWNLOAD_SETTINGS", "DOWNLOAD_DIR", ""), "/home/u/下载/");
}

// The limit counts characters, not bytes: "文" takes three bytes in UTF-8, so 900 bytes are written
// and 254 * 3 = 762 come back, with no character split. The fallback is cut the same way.
TEST_F(Profile, LongTextsReadBackCutTo254Characters) {
    const std::string ascii(300, 'a');
    std::string chinese;
    for (int i = 0; i < 300; ++i) chinese += "文";
    ASSERT_TRUE(platform::WriteProfileString(file_, "S", "ASCII", ascii));
    ASSERT_TRUE(platform::WriteProfileString(file_, "S", "CHINESE", chinese));
    EXPECT_EQ(platform::ReadProfileString(file_, "S", "ASCII", ""), std::string(254, 'a'));
    EXPECT_EQ(platform::ReadProfileString(file_, "S", "CHINESE", ""), chinese.substr(0, 254 * 3));
    EXPECT_EQ(platform::ReadProfileString(file_, "S", "MISSING", ascii), std::string(254, 'a'));
}

TEST_F(Profile, WritesRoundTrip) {
    ASSERT_TRUE(platform::WriteProfileString(file_, "DOWNLOAD_SETTINGS", "DOWNLOAD_DIR", "/数据/我的 下载/"));
    ASSERT_TRUE(platform::WriteProfileInt(file_, "COMMON_SETTINGS", "MAX_UPLOAD_V", -5));
    ASSERT_TRUE(platform::WriteProfileBool(file_, "LOGIN", "REMPWD", true));
    ASSERT_TRUE(platform::WriteProfileBool(file_, "LOGIN", "AUTOLOGIN", false));
    EXPECT_EQ(platform::ReadProfileString(file_, "DOWNLOAD_SETTINGS", "DOWNLOAD_DIR", ""), "/数据/我的 下载/");
    EXPECT_EQ(platform::ReadProfileInt(file_, "COMMON_SETTINGS", "MAX_UPLOAD_V", 0), -5);
    EXPECT_TRUE(platform::ReadProfileBool(file_, "LOGIN", "REMPWD", false));
    EXPECT_FALSE(platform::ReadProfileBool(file_, "LOGIN", "AUTOLOGIN", true));
    // Sections appear in the order they were first written, and booleans are stored as "True" and
    // "False".
    EXPECT_EQ(Content(),
              "[DOWNLOAD_SETTINGS]\nDOWNLOAD_DIR=/数据/我的 下载/\n"
              "[COMMON_SETTINGS]\nMAX_UPLOAD_V=-5\n"
              "[LOGIN]\nREMPWD=True\nAUTOLOGIN=False\n");
}

TEST_F(Profile, WritesKeepEveryOtherLine) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Each row gives the file before, the write, and the exact bytes expected after. In the first
    // row section "a" and key "K" match [A] and "k" without regard to case; the spaces around "="
    // go, while the same key in [B] keeps its 3.
    const Case cases[] = {
        // replaced in place, spelling of the key kept
        {"; c\n[A]\nk = 1\nx=2\n[B]\nk=3\n", "a", "K", "9", "; c\n[A]\nk=9\nx=2\n[B]\nk=3\n"},
        // new key after the section's last entry, before the blank line
        {"[A]\nx=2\n\n[B]\nk=3\n", "A", "k", "9", "[A]\nx=2\nk=9\n\n[B]\nk=3\n"},
        // new section at the end of a file without a final line break
        {"[A]\nx=2", "B", "k", "9", "[A]\nx=2\n[B]\nk=9\n"},
        // Windows line breaks stay
        {"[A]\r\nx=2\r\n", "A", "k", "9", "[A]\r\nx=2\r\nk=9\r\n"},
        // a byte order mark stays in front of the first section
        {"\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        // the same key in a later section is not touched
        {"[A]\n[B]\nk=3\n", "A", "k", "9", "[A]\nk=9\n[B]\nk=3\n"},
    };
    for (const auto& c : cases) {
        // Replaces the whole file, so no row builds on the one before.
        Given(c.before);
        ASSERT_TRUE(platform::WriteProfileString(file_, c.section, c.key, c.value));
        EXPECT_EQ(Content(), c.after) << c.before;
    }
}

// A line break in a value could open a second [LOGIN] section, and "A=B" as a key would read back
// as key "A" with value "B=y". Such a write returns false and leaves the file byte for byte as it
// was.
TEST_F(Profile, RefusesWritesThatWouldForgeOtherEntries) {
    Given("[LOGIN]\nREMPWD=False\n");
    EXPECT_FALSE(platform::WriteProfileString(file_, "S", "K", "x\n[LOGIN]\nAUTOLOGIN=True"));
    EXPECT_FALSE(platform::WriteProfileString(file_, "S", "K=1\nX", "y"));
    EXPECT_FALSE(platform::WriteProfileString(file_, "LOGIN]\n[X", "K", "y"));
    EXPECT_FALSE(platform::WriteProfileString(file_, "S", "A=B", "y"));
    EXPECT_EQ(Content(), "[LOGIN]\nREMPWD=False\n");
}

TEST_F(Profile, WriteIntoMissingFolderFails) {
    // The parent folder is not created on demand; the write reports failure.
    EXPECT_FALSE(platform::WriteProfileInt(folder_.path() / "absent" / "config.ini", "S", "K", 1));
}

TEST_F(Profile, RewriteKeepsTheFileMode) {
    Given("[A]\nk=1\n");
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    ASSERT_TRUE(platform::WriteProfileInt(file_, "A", "k", 2));
    struct stat status {};
    ASSERT_EQ(::stat(file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Counts the folder's entries: config.ini must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1)
        << "no temporary file is left behind";
}

}  // namespace
