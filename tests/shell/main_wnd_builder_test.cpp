// The main window's tags: the transfer page is the real one, the pages and panels that do not
// exist yet are empty containers (the contacts tag in any case), the splitter and link button are
// the program's controls, and anything else is left to the toolkit.
#include "shell/MainWndBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace DuiLib;

struct TagCase {
    const wchar_t* tag;
    const wchar_t* interfaceName;  // null: the builder leaves the tag alone
};

class MainWndTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(MainWndTags, BuildTheRightControl) {
    CMainWndBuilder builder;
    std::unique_ptr<CControlUI> control(builder.CreateControl(GetParam().tag));
    if (!GetParam().interfaceName) {
        EXPECT_EQ(control, nullptr);
        return;
    }
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control->GetInterface(GetParam().interfaceName), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, MainWndTags,
    ::testing::Values(TagCase{L"UserInfoWnd", L"VerticalLayout"}, TagCase{L"FriendList", L"VerticalLayout"},
                      TagCase{L"friendlist", L"VerticalLayout"}, TagCase{L"FRIENDLIST", L"VerticalLayout"},
                      TagCase{L"MyNetDisk", L"VerticalLayout"}, TagCase{L"MyShare", L"VerticalLayout"},
                      TagCase{L"MyPhoto", L"VerticalLayout"}, TagCase{L"MyTransStatus", L"TransStatusWnd"},
                      TagCase{L"MySettings", L"VerticalLayout"}, TagCase{L"Splitter", L"Splitter"},
                      TagCase{L"LinkButton", L"LinkButton"}, TagCase{L"mynetdisk", nullptr},
                      TagCase{L"Button", nullptr}, TagCase{L"FriendLists", nullptr}));

}  // namespace
