// The used-space handler: the bar's text and share, the "space full" notice, and replies that
// show nothing (errors, no quota).
#include "shell/UsedSpace.h"

#include "duilib/ui_test_support.h"
#include "shell/UiResultDelivery.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace DuiLib;

// Stands in for the main window as the target of notices and records them.
class NoticeSink : public uitest::TestWindow {
public:
    // The bar runs from 0 to 200, so its value is twice the percentage used: half full is 100.
    NoticeSink() : TestWindow(L"<Window size='300,60'><Progress name='bar' min='0' max='200'/></Window>") {}
    // Reports only the notice message as handled, and keeps its text without the notice's kind.
    LRESULT HandleCustomMessage(UINT msg, WPARAM, LPARAM lParam, bool& handled) override {
        handled = msg == WM_UI_NOTICE;
        if (handled)
            if (auto text = TakeNoticeText(lParam)) notices.push_back(*text);
        return 0;
    }
    std::vector<std::wstring> notices;
};

struct SpaceCase {
    const char* what;
    const char* reply;
    std::optional<std::wstring> barText;  // nullopt: the bar is left alone
    // Compared only when barText is set; otherwise the bar must keep the value the test gave it
    // beforehand.
    int barValue;
    bool full;
};

// Lets GoogleTest print the case's text instead of the struct's bytes.
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.what; }

class UsedSpace : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(UsedSpace, ShowsWhatTheReplySays) {
    uitest::App();
    auto* sink = new NoticeSink;
    sink->Create(nullptr, L"sink", UI_WNDSTYLE_FRAME, 0);
    SetUiResultTarget(sink->GetHWND());
    auto* bar = static_cast<CProgressUI*>(sink->Find(L"bar"));
    // Recognisable starting values: a reply that should show nothing has to leave exactly this
    // text and 7 behind.
    bar->SetText(L"untouched");
    bar->SetValue(7);

    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(GetParam().reply, reply)) << GetParam().what;
    ShowUsedSpace(reply, bar);
    // The notice is posted to the sink, not called directly, so it is there to read only after
    // pumping.
    uitest::Pump(5);

    EXPECT_EQ(std::wstring(bar->GetText()), GetParam().barText.value_or(L"untouched")) << GetParam().what;
    EXPECT_EQ(bar->GetValue(), GetParam().barText ? GetParam().barValue : 7) << GetParam().what;
    EXPECT_EQ(sink->notices,
              GetParam().full ? std::vector<std::wstring>{kSpaceFullNotice} : std::vector<std::wstring>{})
        << GetParam().what;

    // Without a bar only the notice remains.
    sink->notices.clear();
    // A null bar is allowed and must not suppress the notice; the list was emptied so that the
    // first call's notice is not counted again.
    ShowUsedSpace(reply, nullptr);
    uitest::Pump(5);
    EXPECT_EQ(sink->notices.size(), GetParam().full ? 1u : 0u) << GetParam().what;

    // Cleared before the sink is closed, so no later notice can be aimed at a window that is gone.
    SetUiResultTarget(nullptr);
    uitest::CloseWindow(sink);
}

// Half used is 1073741824 of 2147483648 bytes, a share of 0.5 and so 100 on the bar; the used part
// still reads 1024.00 MB, not 1.00 GB. Over full would be four times the range and is held at 200.
// KB values drop their fraction, so 1536 bytes read 1 KB. A missing total still shows a text,
// while a total of zero or below leaves the bar alone. A non-zero or absent code shows nothing,
// not even the notice for 10 of 10 bytes used.
INSTANTIATE_TEST_SUITE_P(
    Replies, UsedSpace,
    ::testing::Values(
        SpaceCase{"half used", R"({"code":0,"space_total":2147483648.0,"space_used":1073741824.0})",
                  L"1024.00 MB/2.00 GB", 100, false},
        SpaceCase{"full", R"({"code":0,"space_total":1572864,"space_used":1572864})", L"1.50 MB/1.50 MB", 200, true},
        SpaceCase{"over full", R"({"code":0,"space_total":1024,"space_used":4096})", L"4 KB/1 KB", 200, true},
        SpaceCase{"empty", R"({"code":0,"space_total":1536,"space_used":0})", L"0 KB/1 KB", 0, false},
        SpaceCase{"total missing", R"({"code":0,"space_used":0})", L"0 KB/1 KB", 0, false},
        SpaceCase{"total zero", R"({"code":0,"space_total":0,"space_used":0})", std::nullopt, 0, false},
        SpaceCase{"total negative", R"({"code":0,"space_total":-5,"space_used":10})", std::nullopt, 0, false},
        SpaceCase{"error code", R"({"code":1,"space_total":10,"space_used":10})", std::nullopt, 0, false},
        SpaceCase{"no code", R"({"space_total":10,"space_used":10})", std::nullopt, 0, false}),
    testsupport::CaseName());

}  // namespace
