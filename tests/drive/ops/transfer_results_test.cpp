// Whether a transfer was added, as the view learns it, and the local names remote names become.
#include "drive/DriveResults.h"
#include "drive/LocalName.h"
#include "drive/recording_view.h"

#include <gtest/gtest.h>

namespace {

using drivetest::Notices;
using drivetest::Parse;
using drivetest::RecordingView;

// Feeds canned service replies to the two add-transfer handlers and remote names to LocalNameFor,
// and compares the exact texts that come out. A success must reach the user as a tip on the view
// and a failure as a notice, so each case checks both channels, the silent one included. Notices
// pass through a delivery shared by the whole process, so recording starts before the first
// handler runs and the delivery is emptied at the end.
TEST(TransferResults, AnAddedTaskShowsATipAndAFailureANotice) {
    drivetest::RecordNotices();
    const struct {
        void (*handler)(Json::Value&, void*);
        const wchar_t* tip;
        const wchar_t* unknown;
        const wchar_t* noAnswer;
    } transfers[] = {
        {OnDownloadAddedResult, L"任务已经添加至下载列表", L"添加下载任务失败，未知错误",
         L"添加下载任务失败，服务器没响应或响应错误"},
        {OnUploadAddedResult, L"任务已经添加至上传列表", L"添加上传任务失败，未知错误",
         L"添加上传任务失败，服务器没响应或响应错误"},
    };
    for (const auto& [handler, tip, unknown, noAnswer] : transfers) {
        RecordingView view;
        const struct {
            const char* reply;
            const wchar_t* notice;  // null: the tip
        } cases[] = {{R"({"code":0})", nullptr},
                     {R"({"code":1,"error":"task is existed!"})", unknown},
                     {R"({"error":"x"})", unknown},
                     {R"({"code":99907})", noAnswer}};
        for (const auto& [reply, notice] : cases) {
            // The view and the notice list outlive a single case; without this the second case
            // would still see the tip of the first.
            Notices().clear();
            view.tips.clear();
            Json::Value result = Parse(reply);
            handler(result, &view);
            EXPECT_EQ(view.tips, notice ? std::vector<std::wstring>{} : std::vector<std::wstring>{tip}) << reply;
            EXPECT_EQ(Notices(), notice ? std::vector<std::wstring>{notice} : std::vector<std::wstring>{}) << reply;
        }
        // The drop target asks without a view.
        Json::Value added = Parse(R"({"code":0})");
        handler(added, nullptr);
    }
    SetDriveDelivery({});
}

TEST(LocalName, ARemoteNameIsOnePathComponentAtMost) {
    const struct {
        std::wstring remote;
        std::wstring local;
    } cases[] = {
        {L"报告.doc", L"报告.doc"},
        {L"../../.bashrc", L"___.._.bashrc"},
        {L"a/b", L"a_b"},
        {L"/etc/passwd", L"_etc_passwd"},
        {std::wstring(L"x\0y", 3), L"x_y"},
        {L".", L"_"},
        {L"..", L"__"},
        {L"", L"_"},
        {L"...", L"___"},
        {L".hidden", L"_hidden"},
        {L"旅行.照片.jpg", L"旅行.照片.jpg"},
        {L"a\\b", L"a\\b"},
        {std::wstring(256, L'名') + L".txt", std::wstring(82, L'名') + L".txt"},
    };
    // Separators and NUL become "_" anywhere, dots only at the start: "../../.bashrc" turns its
    // first two dots and both slashes into "_". The long name keeps its extension and 82
    // characters, 82 * 3 + 4 = 250 bytes in UTF-8.
    for (const auto& [remote, local] : cases) EXPECT_EQ(LocalNameFor(remote), local);
}

}  // namespace
