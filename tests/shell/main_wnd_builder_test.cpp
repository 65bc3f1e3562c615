// The main window's tags: the transfer page, settings page, user panel and contacts list (its tag
// in any case) are their own controls, the pages that do not exist yet are empty containers, the
// splitter and link button are the program's controls, and anything else is left to the toolkit.
#include "shell/MainWndBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace DuiLib;

struct TagCase {
    const wchar_t* tag;
    const wchar_t* className;  // null: the builder leaves the tag alone
};

// Names the cases by their tag (ctest shows it instead of the raw bytes).
void PrintTo(const TagCase& c, std::ostream* os) {
    for (const wchar_t* p = c.tag; *p; ++p) *os << static_cast<char>(*p);
}

class MainWndTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(MainWndTags, BuildTheRightControl) {
    CMainWndBuilder builder;
    std::unique_ptr<CControlUI> control(builder.CreateControl(GetParam().tag));
    if (!GetParam().className) {
        EXPECT_EQ(control, nullptr);
        return;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(std::wstring(control->GetClass()), GetParam().className);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, MainWndTags,
    ::testing::Values(TagCase{L"UserInfoWnd", L"UserInfoWnd"}, TagCase{L"FriendList", L"FriendsUI"},
                      TagCase{L"friendlist", L"FriendsUI"}, TagCase{L"FRIENDLIST", L"FriendsUI"},
                      TagCase{L"MyNetDisk", L"NetDiskWndUI"}, TagCase{L"MyShare", L"NetDiskWndUI"},
                      TagCase{L"MyPhoto", L"VerticalLayoutUI"}, TagCase{L"MyTransStatus", L"TransStatusWndUI"},
                      TagCase{L"MySettings", L"SettingsWnd"}, TagCase{L"Splitter", L"SplitterUI"},
                      TagCase{L"LinkButton", L"LinkButtonUI"}, TagCase{L"mynetdisk", nullptr},
                      TagCase{L"mysettings", nullptr}, TagCase{L"Button", nullptr}, TagCase{L"FriendLists", nullptr}));

}  // namespace
