// The wrappers against a live marlet-server: request, delivery to the UI thread through the
// shell's trampoline and a stand-in main window, then the handler.
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "drive/DriveRequests.h"
#include "duilib/UITreeView.h"
#include "platform/platform_test_support.h"
#include "recording_view.h"
#include "shell/result_window.h"  // tests/shell
#include "support/server_process.h"
#include "transfer/task_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using drivetest::RecordingView;

// Copies the reply, since the callback only has a reference to it. The callers read their copy as
// soon as the client call returns, so they rely on the callback having run by then.
void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

// One server process serves the whole suite and keeps its data between tests. The tests that sign
// in each register an account of their own, so folders and tags of one do not turn up in another.
class LiveDriveRequests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        serverData_ = new platform_test::TempFolder;
        server_ = new marlet::testing::ServerProcess(serverData_->path());
    }
    static void TearDownTestSuite() {
        // The server goes first, because it was started on the folder that is removed next.
        delete server_;
        delete serverData_;
    }

    void SetUp() override {
        uitest::App();
        MarletClient::Config.SetServerUrl(server_->baseUrl());
        window_ = new shelltest::ResultWindow;
        window_->Create(nullptr, L"main", DuiLib::UI_WNDSTYLE_FRAME, 0);
        // Replies are posted to this window, so it has to exist before it becomes the target, and
        // the target is set before the delivery that uses it.
        SetUiResultTarget(window_->GetHWND());
        SetDriveDelivery(ShellUiDelivery());
    }
    void TearDown() override {
        // The session belongs to the process. Left open it would carry over into the next test,
        // and AFailingListingShowsItsNotice needs to run without one.
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        // Delivery and target are cleared before the pump, which then works off messages still
        // queued while the window exists. Closing the window first would leave them without a
        // receiver.
        SetDriveDelivery({});
        SetUiResultTarget(nullptr);
        uitest::Pump();
        uitest::CloseWindow(window_);
    }

    static void SignUpAndIn(const std::string& account) {
        MarletClient::UserRegister(account, kPassword, "1", nullptr, nullptr);
        Json::Value reply;
        MarletClient::UserLogin(account, kPassword, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
    static std::int32_t MakeFolder(const std::string& name, std::int32_t parentId) {
        Json::Value reply;
        MarletClient::FmMKdir(name, std::to_string(parentId), Keep, &reply);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(reply["code"].asInt(), 0) << name;
        return reply["f_id"].asInt();
    }
    // Only the id and the folder type are set. The total keeps its default of -1, so the first
    // reply for the item is treated as a first page.
    static std::shared_ptr<TMYFILEINFO> FolderItem(std::int32_t id) {
        auto folder = std::make_shared<TMYFILEINFO>();
        folder->id = id;
        folder->mime = L"directory";
        return folder;
    }
    // Every request gets a new context, since the wrapper takes it over. It refers to the folder
    // weakly, so the test's own pointer has to live until the page has arrived.
    std::unique_ptr<ListRequestContext> Context(const std::shared_ptr<TMYFILEINFO>& folder) {
        return std::make_unique<ListRequestContext>(ListRequestContext{&view_, folder, false});
    }
    // ASSERT_TRUE leaves only this helper: after a wait that ran out the test is marked as failed,
    // but its body goes on.
    void Settle(const std::function<bool()>& until) { ASSERT_TRUE(uitest::RunUntil(until, 10000)); }

    static constexpr const char* kPassword = "pass-word-1";
    static inline platform_test::TempFolder* serverData_ = nullptr;
    static inline marlet::testing::ServerProcess* server_ = nullptr;
    shelltest::ResultWindow* window_ = nullptr;
    RecordingView view_;
};

TEST_F(LiveDriveRequests, AFolderOf120EntriesArrivesPageByPage) {
    SignUpAndIn("pager@example.com");
    const std::int32_t seed = MakeFolder("一百二十", 1);
    std::set<std::int32_t> made;
    for (int i = 0; i < 120; ++i) made.insert(MakeFolder("entry " + std::to_string(i), seed));

    const auto folder = FolderItem(seed);
    ASSERT_TRUE(RequestFMOpenFolder(seed, 0, 50, Context(folder)));
    // Each page is awaited before the next request, because the handler judges a reply by the
    // state the folder is in when it arrives.
    Settle([&] { return folder->loaded == 50; });
    EXPECT_EQ(folder->total, 120);
    ASSERT_TRUE(RequestFMOpenFolder(seed, 50, 50, Context(folder)));
    Settle([&] { return folder->loaded == 100; });
    ASSERT_TRUE(RequestFMOpenFolder(seed, 100, 20, Context(folder)));
    Settle([&] { return folder->loaded == 120; });
    std::set<std::int32_t> listed;
    for (const auto& child : folder->children) {
        listed.insert(child->id);
        EXPECT_EQ(child->kind, kSpaceOwnFolder);
        EXPECT_TRUE(child->IsFolder());
        EXPECT_EQ(child->name.rfind(L"entry ", 0), 0U) << "names arrive as wide text";
    }
    // Sets make the comparison independent of the server's order. With 120 entries loaded, one
    // repeated at a page border would leave another id missing here.
    EXPECT_EQ(listed, made);
    EXPECT_FALSE(folder->HasMorePages());

    // Asking again starts the folder over from its first page.
    view_.calls.clear();
    ASSERT_TRUE(RequestFMOpenFolder(seed, 0, 50, Context(folder)));
    Settle([&] { return !view_.calls.empty(); });
    EXPECT_EQ(view_.calls.front(), "reset " + std::to_string(seed));
    EXPECT_EQ(folder->loaded, 50);
    EXPECT_EQ(folder->children.size(), 50U);
    EXPECT_TRUE(window_->notices.empty());
}

TEST_F(LiveDriveRequests, APageOnItsWayToAFreedOrShrunkFolderIsDropped) {
    SignUpAndIn("dropper@example.com");
    const std::int32_t seed = MakeFolder("drop", 1);
    for (int i = 0; i < 3; ++i) MakeFolder("d" + std::to_string(i), seed);

    // The wrapper returns with the reply posted, before its handler runs.
    auto folder = FolderItem(seed);
    ASSERT_TRUE(RequestFMOpenFolder(seed, 0, 50, Context(folder)));
    // The last strong reference goes while the reply is still in the queue.
    folder.reset();
    // A dropped page gives no sign that could be awaited, so the messages are simply worked off
    // before checking that nothing happened.
    uitest::Pump(20);
    EXPECT_TRUE(view_.calls.empty());

    folder = FolderItem(seed);
    ASSERT_TRUE(RequestFMOpenFolder(seed, 0, 2, Context(folder)));
    Settle([&] { return folder->loaded == 2; });
    view_.calls.clear();
    ASSERT_TRUE(RequestFMOpenFolder(seed, 2, 1, Context(folder)));
    // The request for the third entry is already out. One child then stands against two loaded
    // entries, so the page is refused on arrival.
    folder->Detach(folder->children.front().get());
    uitest::Pump(20);
    EXPECT_TRUE(view_.calls.empty());
    EXPECT_EQ(folder->loaded, 2);
}

TEST_F(LiveDriveRequests, TheOtherListingsArriveWithTheirKinds) {
    SignUpAndIn("kinds@example.com");
    const std::int32_t doomed = MakeFolder("doomed", 1);
    Json::Value reply;
    // Removing the folder moves it to the trash, which gives the trash listing its single entry.
    MarletClient::FmRm({std::to_string(doomed)}, Keep, &reply);
    ASSERT_EQ(reply["code"].asInt(), 0);

    const auto trash = FolderItem(1);
    ASSERT_TRUE(RequestFmTrashOpen(0, 50, Context(trash)));
    // loaded is negative until a page has arrived, so this wait also ends for an empty listing,
    // where it becomes 0.
    Settle([&] { return trash->loaded >= 0; });
    ASSERT_EQ(trash->children.size(), 1U);
    EXPECT_EQ(trash->children[0]->name, L"doomed");
    EXPECT_EQ(trash->children[0]->kind, kSpaceOwnTrash);
    EXPECT_FALSE(trash->children[0]->editable);

    const auto shared = FolderItem(1);
    ASSERT_TRUE(RequestOpenShareFolder(1, 0, 50, Context(shared)));
    Settle([&] { return shared->loaded >= 0; });
    const auto sharedTrash = FolderItem(1);
    ASSERT_TRUE(RequestOpenShareTrash(1, 0, 50, Context(sharedTrash)));
    Settle([&] { return sharedTrash->loaded >= 0; });
    EXPECT_TRUE(window_->notices.empty());
}

// Nobody is signed in, so the listing fails. The wrapper still returns true: its result only says
// that the request was taken on, and the failure arrives later through the handler.
TEST_F(LiveDriveRequests, AFailingListingShowsItsNotice) {
    const auto folder = FolderItem(1);
    ASSERT_TRUE(RequestFMOpenFolder(1, 0, 50, Context(folder)));
    Settle([&] { return !window_->notices.empty(); });
    EXPECT_EQ(window_->notices, (shelltest::Notices{{kNoticeFailure, L"打开网盘失败，服务器没响应或响应错误"}}));
    EXPECT_EQ(folder->total, -1);
}

TEST_F(LiveDriveRequests, ANewFolderGetsItsIdOrItsFailureText) {
    SignUpAndIn("maker@example.com");
    const auto parent = FolderItem(MakeFolder("parent", 1));
    DuiLib::CControlUI row, edit;
    view_.live = {&row, &edit};
    // Two rounds with the same name under the same parent: the first creates the folder, the
    // second meets the duplicate and must leave the parent with the one child it has.
    for (const wchar_t* expected : {L"", L"新建文件夹失败，文件重名"}) {
        auto placeholder = FolderItem(0);
        placeholder->parent = parent.get();
        // The context carries the row but not the item, so this tag is the way from the reply to
        // the placeholder that gets the new id. The placeholder is not yet among the parent's
        // children; success puts it there.
        row.SetTag(TagOfItem(placeholder.get()));
        edit.SetText(L"新的");
        view_.calls.clear();
        auto context = std::make_unique<FileOpContext>(FileOpContext{&view_, &row, &edit, {}, 0});
        ASSERT_TRUE(RequestFmMKdir(L"新的", parent->id, std::move(context)));
        // Both outcomes end with this call, so the wait works for success and failure alike.
        Settle([&] { return !view_.calls.empty() && view_.calls.back() == "enable new"; });
        if (*expected) {
            EXPECT_EQ(window_->notices, (shelltest::Notices{{kNoticeFailure, expected}}));
            EXPECT_EQ(parent->children.size(), 1U);
        } else {
            EXPECT_GT(placeholder->id, 1);
            ASSERT_EQ(parent->children.size(), 1U);
            EXPECT_EQ(parent->children[0]->name, L"新的");
        }
    }
}

TEST_F(LiveDriveRequests, ANewTagJoinsTheTagList) {
    SignUpAndIn("tagger@example.com");
    RecordingView photos(2);
    photos.tagStyle = true;
    DuiLib::CTreeNodeUI node;
    DuiLib::CControlUI edit;
    photos.live = {&node, &edit};
    auto placeholder = FolderItem(0);
    placeholder->parent = photos.root.get();
    node.SetTag(TagOfItem(placeholder.get()));
    edit.SetText(L"风景");
    ASSERT_TRUE(
        RequestPhotoTagCreate(L"风景", std::make_unique<FileOpContext>(FileOpContext{&photos, &node, &edit, {}, 0})));
    Settle([&] { return !photos.calls.empty() && photos.calls.back() == "enable new"; });
    ASSERT_GT(placeholder->id, 0);

    // The tag list is shared by the whole process. It is emptied so that the size awaited below
    // counts this reply alone, and again at the end for later tests.
    TagList().clear();
    photos.root->Reset();
    ASSERT_TRUE(
        RequestPhotoTagRecent(std::make_unique<ListRequestContext>(ListRequestContext{&photos, photos.root, false})));
    // Two entries for one created tag: the ungrouped entry with id -1 comes first.
    Settle([&] { return TagList().size() == 2; });
    EXPECT_EQ(TagList()[0], (std::pair<std::int32_t, std::wstring>{-1, L"未分组"}));
    EXPECT_EQ(TagList()[1], (std::pair<std::int32_t, std::wstring>{placeholder->id, L"风景"}));
    EXPECT_TRUE(window_->notices.empty());
    TagList().clear();
}

TEST_F(LiveDriveRequests, TransfersAreAddedOrTheirFailureNoticed) {
    SignUpAndIn("mover@example.com");
    const std::filesystem::path local = serverData_->path() / "local";
    std::filesystem::create_directories(local);
    const std::filesystem::path upload = local / "上传.txt";
    std::ofstream(upload) << "some bytes";
    const auto addBoth = [&] {
        window_->notices.clear();
        view_.tips.clear();
        ASSERT_TRUE(RequestDownload(7, AnsiToWide((local / "下载.txt").string()), false, &view_));
        ASSERT_TRUE(RequestUpload(1, {AnsiToWide(upload.string())}, &view_));
        // Each transfer ends in either a notice or a tip, so the sum reaches two whichever way
        // they go, and both runs can share this wait. Both lists are cleared beforehand for the
        // same reason.
        Settle([&] { return window_->notices.size() + view_.tips.size() == 2; });
    };

    // Without the user's task database no task can be made.
    addBoth();
    EXPECT_EQ(window_->notices, (shelltest::Notices{{kNoticeFailure, L"添加下载任务失败，未知错误"},
                                                    {kNoticeFailure, L"添加上传任务失败，未知错误"}}));

    CTaskManager::GetInstance()->_Init((local / "tasks.db").string());
    addBoth();
    EXPECT_EQ(view_.tips, (std::vector<std::wstring>{L"任务已经添加至下载列表", L"任务已经添加至上传列表"}));
    EXPECT_EQ(CTaskManager::GetInstance()->GetTaskIdList().size(), 2U);
    // The task manager is a singleton that outlives the test, while its database lies in the
    // suite's temporary folder. It is shut down here so that it does not hold on to that file.
    CTaskManager::GetInstance()->_UnInit();
}

TEST_F(LiveDriveRequests, NothingIsSentWithoutADelivery) {
    // Takes away the delivery that SetUp installed. Without one a reply has no way to the UI
    // thread, so the wrappers refuse at once and return false.
    SetDriveDelivery({});
    const auto folder = FolderItem(1);
    EXPECT_FALSE(RequestFMOpenFolder(1, 0, 50, Context(folder)));
    EXPECT_FALSE(RequestOpenShareFolder(1, 0, 50, Context(folder)));
    EXPECT_FALSE(RequestFmTrashOpen(0, 50, Context(folder)));
    EXPECT_FALSE(RequestOpenShareTrash(1, 0, 50, Context(folder)));
}

}  // namespace
