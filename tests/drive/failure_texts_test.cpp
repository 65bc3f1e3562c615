// Every handler's failure texts: listed codes, unlisted ones on both sides of 99900, negative and
// unreadable codes, and replies without a code.
#include "drive/DriveResults.h"
#include "recording_view.h"

#include <gtest/gtest.h>

namespace {

using drivetest::Notices;
using drivetest::Parse;
using drivetest::RecordingView;
using Handler = void (*)(Json::Value&, void*);

// Names the kind of user data a handler is given, since handlers receive it as a bare void*. List
// and FileOp handlers get a context object made on the heap for that call; View handlers get the
// view itself. The value in a row has to fit the handler beside it, because the compiler cannot
// check a type behind void*.
enum class Context { List, FileOp, View };

// One handler with the texts expected from it. Without everyFailure the expected notice is prefix
// plus reason, so mkdir with code 4 gives "新建文件夹失败，" followed by "文件名称长度超过256". An empty listed
// means that only the two general reasons are expected.
struct Operation {
    // Serves only to identify the row in a failed expectation's message.
    const char* name;
    Handler handler;
    Context context;
    const wchar_t* prefix;
    std::vector<std::pair<int, const wchar_t*>> listed;  // code, reason
    // Operations with one text for every failure give it here instead of the general two.
    const wchar_t* everyFailure = nullptr;
};

// The table is built on the first call and then shared, so the reference stays valid for every
// loop over it. A new handler gets a row here and is then covered by both the failure test and the
// code zero test, which also means that it must stay silent on code 0.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"open folder", OnOpenFolderResult, Context::List, L"打开网盘失败，", {{1, L"服务器异常"}}},
        {"open shared folder", OnOpenShareFolderResult, Context::List, L"打开共享文件夹失败，", {{1, L"服务器异常"}}},
        {"open trash", OnTrashOpenResult, Context::List, L"打开回收站失败，", {{1, L"服务器异常"}}},
        {"open shared trash", OnShareTrashOpenResult, Context::List, L"打开回收站失败，", {{1, L"服务器异常"}}},
        {"mkdir",
         OnMkdirResult,
         Context::FileOp,
         L"新建文件夹失败，",
         {{1, L"服务器异常"}, {2, L"文件重名"}, {3, L"名称含有特殊字符"}, {4, L"文件名称长度超过256"}}},
        {"shared mkdir",
         OnShareMkdirResult,
         Context::FileOp,
         L"新建文件夹失败，",
         {{1, L"服务器异常"}, {2, L"文件重名"}, {3, L"名称含有特殊字符"}, {4, L"文件名称长度超过256"}}},
        {"rename",
         OnRenameResult,
         Context::FileOp,
         L"重命名失败，",
         {{1, L"服务器异常"},
          {2, L"文件重名"},
          {3, L"名称含有特殊字符"},
          {4, L"文件名称为空或或长度超过256"},
          {5, L"根目录不能重命名"},
          {6, L"不是文件拥有者"}}},
        {"remove",
         OnRemoveResult,
         Context::FileOp,
         L"删除文件失败，",
         {{1, L"服务器异常"}, {2, L"文件名异常"}, {5, L"根目录不能删除"}}},
        {"shared remove",
         OnShareRemoveResult,
         Context::FileOp,
         L"删除文件失败，",
         {{1, L"服务器异常"}, {2, L"文件名异常"}, {5, L"根目录不能删除"}}},
        {"copy",
         OnCopyResult,
         Context::FileOp,
         L"复制文件失败，",
         {{1, L"服务器异常"}, {2, L"文件名异常"}, {5, L"根目录不能复制"}, {6, L"磁盘空间满"}}},
        {"shared paste",
         OnSharePasteResult,
         Context::FileOp,
         L"复制文件失败，",
         {{1, L"服务器异常"}, {2, L"文件名异常"}, {5, L"根目录不能复制"}, {6, L"磁盘空间满"}}},
        {"share",
         OnShareCreateResult,
         Context::FileOp,
         L"共享文件失败，",
         {{1, L"服务器异常"}, {2, L"不是文件拥有者"}}},
        {"share cancel",
         OnShareCancelResult,
         Context::FileOp,
         L"取消共享文件失败，",
         {{1, L"服务器异常"}, {2, L"不是文件拥有者"}}},
        {"trash delete", OnTrashDeleteResult, Context::FileOp, L"删除回收站文件失败，", {{1, L"服务器异常"}}},
        {"shared trash delete",
         OnShareTrashDeleteResult,
         Context::FileOp,
         L"删除回收站文件失败，",
         {{1, L"服务器异常"}}},
        {"empty trash", OnTrashEmptyResult, Context::View, L"清空回收站失败，", {{1, L"服务器异常"}}},
        {"empty shared trash", OnShareTrashEmptyResult, Context::View, L"清空回收站失败，", {{1, L"服务器异常"}}},
        {"restore",
         OnTrashRestoreResult,
         Context::View,
         L"还原回收站文件失败，",
         {{1, L"服务器异常"}, {2, L"文件名异常"}}},
        {"download added", OnDownloadAddedResult, Context::View, L"添加下载任务失败，", {}},
        {"upload added", OnUploadAddedResult, Context::View, L"添加上传任务失败，", {}},
        {"tag list", OnTagListResult, Context::List, L"", {}, L"获取普通标签失败，未知错误"},
        {"tag photos", OnTagPhotosResult, Context::List, L"", {}, L"获取标签照片失败，未知错误"},
        {"timeline", OnTimelineResult, Context::List, L"", {}, L"获取时间标签失败，未知错误"},
        {"year photos", OnPhotoGeneralResult, Context::List, L"", {}, L"获取时间标签文件失败，未知错误"},
        {"month photos", OnPhotoDetailResult, Context::List, L"", {}, L"获取照片信息失败，未知错误"},
        {"tag create", OnTagCreateResult, Context::FileOp, L"", {}, L"创建标签失败，未知错误"},
        {"tag delete", OnTagDeleteResult, Context::FileOp, L"", {}, L"删除标签失败，未知错误"},
        {"tag file del", OnTagFileDelResult, Context::FileOp, L"", {}, L"删除照片标签失败，未知错误"},
    };
    return operations;
}

// Runs handlers directly on parsed replies, with notices recorded. The view lives for a whole
// test, so its calls pile up over all operations and can be checked once at the end.
class FailureTexts : public ::testing::Test {
protected:
    void SetUp() override { drivetest::RecordNotices(); }
    void TearDown() override { SetDriveDelivery({}); }

    // The operation's notices for one reply.
    std::vector<std::wstring> NoticesFor(const Operation& operation, const std::string& reply) {
        // Both records are emptied first, so what is read after the call belongs to this reply
        // alone.
        Notices().clear();
        drivetest::NoticeKinds().clear();
        Json::Value result = Parse(reply);
        // The View case keeps this pointer; the two lines below replace it for the other contexts.
        void* context = &view;
        // A new context is made for every call, and this helper does not touch it again once the
        // handler has it.
        if (operation.context == Context::List) context = new ListRequestContext{&view, folder, false};
        if (operation.context == Context::FileOp) context = new FileOpContext{&view, nullptr, nullptr, {}, 0};
        ::testing::internal::CaptureStdout();  // the tag handlers trace their replies
        // The notices are read straight after this call, so a handler has to give its notice
        // before it returns.
        operation.handler(result, context);
        ::testing::internal::GetCapturedStdout();
        return Notices();
    }

    RecordingView view;
    std::shared_ptr<TMYFILEINFO> folder = std::make_shared<TMYFILEINFO>();
};

// Whole vectors are compared, so a missing notice fails the test, and so does a second one or a
// differing character.
TEST_F(FailureTexts, EveryCodeHasItsOperationsText) {
    // These codes must stay out of every listed table: 7 is free because the highest listed code
    // is 6. The string "2" must not be read as the number 2, which would give mkdir "文件重名". The
    // pair 99899 and 99900 pins the border, with 99900 itself already on the service side.
    const struct {
        const char* reply;
        const wchar_t* reason;  // for operations with the general texts
    } unlisted[] = {
        {R"({})", L"未知错误"},
        {R"({"code":null})", L"未知错误"},
        {R"({"code":7})", L"未知错误"},
        {R"({"code":-4})", L"未知错误"},
        {R"({"code":"2"})", L"未知错误"},
        {R"({"code":99899})", L"未知错误"},
        {R"({"code":99900})", L"服务器没响应或响应错误"},
        {R"({"code":99928})", L"服务器没响应或响应错误"},
        {R"({"code":123456})", L"服务器没响应或响应错误"},
    };
    for (const Operation& operation : Operations()) {
        for (const auto& [code, reason] : operation.listed)
            EXPECT_EQ(NoticesFor(operation, R"({"code":)" + std::to_string(code) + "}"),
                      std::vector<std::wstring>{std::wstring(operation.prefix) + reason})
                << operation.name << " " << code;
        for (const auto& [reply, reason] : unlisted) {
            // everyFailure replaces prefix and reason together, so the tag list expects the same
            // text for {} as for 99900.
            const std::wstring expected =
                operation.everyFailure ? operation.everyFailure : std::wstring(operation.prefix) + reason;
            EXPECT_EQ(NoticesFor(operation, reply), std::vector<std::wstring>{expected}) << operation.name << reply;
        }
    }
    // A failure leaves the view as it is; only a pending in-place edit ends.
    for (const std::string& call : view.calls) EXPECT_TRUE(call == "end edit" || call == "enable new") << call;
}

// Code 0 must be told apart from a missing or null code, for which the test above expects a
// failure text.
TEST_F(FailureTexts, CodeZeroIsNoFailure) {
    for (const Operation& operation : Operations())
        EXPECT_TRUE(NoticesFor(operation, R"({"code":0})").empty()) << operation.name;
}

TEST_F(FailureTexts, AddingAPhotoTagBlamesTheServiceForEveryCode) {
    // Kept out of the shared table because it breaks two of its rules: it gives a notice on code
    // 0, and its codes below 99900 blame the service too.
    const Operation add{"tag file add", OnTagFileAddResult, Context::View, L"", {}};
    for (const char* reply : {R"({"code":1})", R"({"code":7})", R"({"code":-1})", R"({"code":99900})"})
        EXPECT_EQ(NoticesFor(add, reply), std::vector<std::wstring>{L"添加照片标签失败，服务端异常"}) << reply;
    // Only a reply with no code at all gets the unknown error text here.
    EXPECT_EQ(NoticesFor(add, "{}"), std::vector<std::wstring>{L"添加照片标签失败，未知错误"});
    EXPECT_EQ(NoticesFor(add, R"({"code":0})"), std::vector<std::wstring>{L"添加照片标签成功"});
    // NoticesFor empties the kinds before each call, so this sees just the kind of the success
    // notice above.
    EXPECT_EQ(drivetest::NoticeKinds(), std::vector<int>{kUiNoticeSuccess});
}

}  // namespace
