// The settings' rules that need no window: numbers as typed, gender and birthday, reply texts,
// and emptying the image cache.
#include "settings/ui/FolderClearing.h"
#include "settings/ui/SettingsRules.h"

#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

using namespace settings_ui;

// Checks, mostly from tables of cases, how typed text and service replies become numbers, codes
// and messages, and then lets ClearFolderContents() loose on real temporary folders. Reply() turns
// the JSON literals into values for the profile cases. UndeletableFile holds one file in place
// while a folder is being cleared and must be gone before that file can be removed.
TEST(SettingsRules, NumbersAreTheirLeadingDigits) {
    const std::pair<std::wstring, int> cases[] = {
        {L"300", 300}, {L"12abc", 12}, {L"abc", 0}, {L"", 0}, {L"  7", 7}, {L"-5", -5}, {L"99999999999", INT_MAX},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(LeadingNumber(text), number) << QString::fromStdWString(text).toStdString();
}

TEST(SettingsRules, OnlyTheExactMaleTextIsGenderZero) {
    EXPECT_EQ(GenderCode(L"男"), L"0");
    // The comparison is exact: a trailing space is enough to give "1", and so is empty text, as
    // there is no code for an unknown gender.
    for (const wchar_t* other : {L"女", L"男 ", L"", L"0"}) EXPECT_EQ(GenderCode(other), L"1");
}

TEST(SettingsRules, BirthdayFieldsNotGivenStayZero) {
    struct Case {
        std::wstring text;
        unsigned short year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {L"1990-05-17 08:30:15", 1990, 5, 17, 8, 30, 15},
        {L"1990-05-17", 1990, 5, 17, 0, 0, 0},
        {L"", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DuiLib::SYSTEMTIME time = ParseBirthday(c.text);
        EXPECT_EQ(time.wYear, c.year);
        EXPECT_EQ(time.wMonth, c.month);
        EXPECT_EQ(time.wDay, c.day);
        EXPECT_EQ(time.wHour, c.hour);
        EXPECT_EQ(time.wMinute, c.minute);
        EXPECT_EQ(time.wSecond, c.second);
        // The weekday is not worked out from the date: 1990-05-17 was a Thursday, 4 in
        // SYSTEMTIME's count, yet 0 is expected.
        EXPECT_EQ(time.wDayOfWeek, 0);
        EXPECT_EQ(time.wMilliseconds, 0);
    }
}

Json::Value Reply(const char* json) {
    Json::Value value;
    Json::Reader().parse(json, value);
    return value;
}

TEST(SettingsRules, ProfileRepliesGiveTheirTexts) {
    struct Case {
        const char* reply;
        std::wstring loadFailure;
        int updateKind;
        std::wstring updateText;
    };
    // Both functions get the same reply. An empty load text means success. Code 2 has a meaning
    // only for an update and is an unknown error for a load; a code that is not a number must also
    // end as unknown instead of throwing.
    const Case cases[] = {
        {R"({"code":0})", L"", 1, L"修改用户个人信息成功"},
        {R"({})", L"获取个人信息失败，未知错误", 3, L"修改用户个人信息失败，未知错误"},
        {R"({"code":1})", L"获取个人信息失败，服务器异常", 3, L"修改用户个人信息失败，服务器异常"},
        {R"({"code":2})", L"获取个人信息失败，未知错误", 3, L"修改用户个人信息失败，生日格式错误"},
        {R"({"code":7})", L"获取个人信息失败，未知错误", 3, L"修改用户个人信息失败，未知错误"},
        {R"({"code":99900})", L"获取个人信息失败，服务器没响应或响应错误", 3,
         L"修改用户个人信息失败，服务器没响应或响应错误"},
        {R"({"code":"x"})", L"获取个人信息失败，未知错误", 3, L"修改用户个人信息失败，未知错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(ProfileLoadFailureText(Reply(c.reply)), c.loadFailure);
        EXPECT_EQ(ProfileUpdateNotice(Reply(c.reply)), std::make_pair(c.updateKind, c.updateText));
    }
}

// Makes a file that not even the superuser may delete while it lives (immutable flag; a read-only
// folder for others), and lets go of it at the end.
class UndeletableFile {
public:
    explicit UndeletableFile(std::filesystem::path file) : file_(std::move(file)) {
        // Written before the flag is set, because an immutable file can no longer be opened for
        // writing.
        std::ofstream(file_) << "locked";
        // Setting the flag needs a privilege and a file system that supports it. Where it fails,
        // the parent folder loses its write permission instead, which stops an ordinary user from
        // deleting entries in it.
        if (SetImmutable(true)) return;
        immutable_ = false;
        ::chmod(file_.parent_path().c_str(), 0555);
    }
    ~UndeletableFile() {
        if (immutable_)
            SetImmutable(false);
        else
            ::chmod(file_.parent_path().c_str(), 0755);
    }
    // A copy would lift the lock in its own destructor while the first object still relies on it.
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

private:
    bool SetImmutable(bool on) {
        const int fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        // The present flags are read first so that the others survive the change. If reading
        // fails, the && below skips the write, and flags built from 0 never reach the file.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    std::filesystem::path file_;
    // Remembers which of the two locks was taken, so the destructor undoes that one.
    bool immutable_ = true;
};

TEST(FolderClearing, NestedContentGoesAndWhatCannotGoStays) {
    platform_test::TempFolder temp;
    const auto cache = temp.path() / "cache";
    std::filesystem::create_directories(cache / "a" / "b" / "c");
    std::filesystem::create_directories(cache / "locked");
    for (const auto& file : {cache / "top.png", cache / "a" / "one.png", cache / "a" / "b" / "c" / "deep.png"})
        std::ofstream(file) << "x";
    std::filesystem::create_directory_symlink(temp.path(), cache / "link");  // never followed
    {
        UndeletableFile locked(cache / "locked" / "held.png");
        // True although one file cannot go: what resists is left behind and does not count as
        // failure.
        EXPECT_TRUE(ClearFolderContents(cache));
    }
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(std::filesystem::exists(cache / "locked" / "held.png"));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "cache"));
    std::vector<std::string> left;
    // The iterator lists a symlink without entering it, so a link left behind would appear here as
    // "link". The folder "locked" stays because it still holds a file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache))
        left.push_back(std::filesystem::relative(entry.path(), cache).string());
    // Directory iteration has no fixed order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"locked", "locked/held.png"}));
}

TEST(FolderClearing, NoFolderIsAFailure) {
    platform_test::TempFolder temp;
    // Failure means there was no folder to clear; a folder with nothing in it is a success.
    EXPECT_FALSE(ClearFolderContents(""));
    EXPECT_FALSE(ClearFolderContents(temp.path() / "missing"));
    EXPECT_TRUE(ClearFolderContents(temp.path()));  // already empty
}

}  // namespace
