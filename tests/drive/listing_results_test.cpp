// The listing handlers on their own: replies built as JSON against a recording view.
#include "drive/DriveResults.h"
#include "duilib/UITreeView.h"
#include "recording_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using drivetest::Notices;
using drivetest::Parse;
using drivetest::RecordingView;
using Handler = void (*)(Json::Value&, void*);

// A page of `count` folders numbered from `first`.
Json::Value Page(int first, int count, std::optional<int> total) {
    // Page(50, 50, 120) holds "folder 50" to "folder 99" with the ids 1050 to 1099. Passing
    // std::nullopt leaves "total" out altogether, which is not the same reply as a total of 0.
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    if (total) reply["total"] = *total;
    reply["files"] = Json::Value(Json::arrayValue);
    for (int i = first; i < first + count; ++i) {
        Json::Value element;
        element["f_id"] = 1000 + i;
        element["f_name"] = "folder " + std::to_string(i);
        element["f_mime"] = "directory";
        reply["files"].append(element);
    }
    return reply;
}

class ListingResults : public ::testing::Test {
protected:
    void SetUp() override {
        drivetest::RecordNotices();
        folder->id = 7;
        folder->mime = L"directory";
    }
    // The delivery is set for the whole process, so it is cleared here to keep it from reaching
    // the next test.
    void TearDown() override { SetDriveDelivery({}); }

    void Deliver(Handler handler, Json::Value reply, bool selectAfterLoad = false) {
        // The handler receives the context as a bare void* and nothing here deletes it, so
        // ownership passes with the call and every delivery needs a context of its own. The reply
        // is taken by value because handlers want a reference they may change.
        handler(reply, new ListRequestContext{&view, folder, selectAfterLoad});
    }

    RecordingView view;
    std::shared_ptr<TMYFILEINFO> folder = std::make_shared<TMYFILEINFO>();
};

// The paging state lives in the folder, not in the request. The replies take loaded from 50 to 100
// to 120, where it meets the total; the next reply then counts as a first page again, empties the
// folder and brings the new total of 121 with 50 children.
TEST_F(ListingResults, AFolderOf120PagesThenStartsOver) {
    Deliver(OnOpenFolderResult, Page(0, 50, 120));
    EXPECT_EQ(folder->total, 120);
    EXPECT_EQ(folder->loaded, 50);
    EXPECT_EQ(folder->children.size(), 50U);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"reset 7", "refresh none"}));

    view.calls.clear();
    Deliver(OnOpenFolderResult, Page(50, 50, 120));
    EXPECT_EQ(folder->loaded, 100);
    EXPECT_EQ(view.calls, std::vector<std::string>{"refresh none"}) << "a further page appends";
    Deliver(OnOpenFolderResult, Page(100, 20, 999));
    EXPECT_EQ(folder->total, 120) << "only a first page sets the total";
    EXPECT_EQ(folder->loaded, 120);
    ASSERT_EQ(folder->children.size(), 120U);
    EXPECT_EQ(folder->children[119]->name, L"folder 119");
    EXPECT_FALSE(folder->HasMorePages());

    view.calls.clear();
    Deliver(OnOpenFolderResult, Page(0, 50, 121));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"reset 7", "refresh none"})) << "a complete folder starts over";
    EXPECT_EQ(folder->total, 121);
    EXPECT_EQ(folder->loaded, 50);
    ASSERT_EQ(folder->children.size(), 50U);
    EXPECT_EQ(folder->children[0]->name, L"folder 0");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ListingResults, AnOwnSpacePageForAFolderThatLostChildrenIsDropped) {
    Deliver(OnOpenFolderResult, Page(0, 50, 120));
    // Detach takes the child away but leaves loaded at 50, so 49 children now stand against 50
    // loaded entries. That mismatch is what makes the next own-space page unusable: its entries
    // would no longer continue the list without a gap.
    folder->Detach(folder->children.back().get());
    view.calls.clear();
    Deliver(OnOpenFolderResult, Page(50, 50, 120));
    EXPECT_EQ(folder->loaded, 50);
    EXPECT_EQ(folder->children.size(), 49U);
    EXPECT_TRUE(view.calls.empty());

    // The shared space has no such rule.
    Deliver(OnOpenShareFolderResult, Page(50, 50, 120));
    // Loaded grows by the full page, 50 + 50, while the children come to 49 + 50, so the
    // difference of one stays.
    EXPECT_EQ(folder->loaded, 100);
    EXPECT_EQ(folder->children.size(), 99U);
}

TEST_F(ListingResults, APageWhoseFolderWasFreedIsDropped) {
    // The context holds the folder only weakly, so a request on its way does not keep it alive. It
    // has to be built before the reset, which then frees the folder, and the handler must give up
    // quietly: a folder that is gone is no failure to report.
    std::weak_ptr<TMYFILEINFO> gone = folder;
    auto* context = new ListRequestContext{&view, gone, true};
    folder.reset();
    Json::Value reply = Page(0, 5, 5);
    OnOpenFolderResult(reply, context);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ListingResults, ARepliesWithoutTheirArrayLeaveTheFolderAlone) {
    // The array is missing, an object or a string. Each reply does carry a total of 3, so the -1
    // below shows that the total is not stored before the array has been checked.
    for (const char* reply : {R"({"code":0,"total":3})", R"({"code":0,"total":3,"files":{"f_id":2}})",
                              R"({"code":0,"total":3,"files":"x"})"}) {
        Deliver(OnOpenShareFolderResult, Parse(reply));
        EXPECT_EQ(folder->total, -1) << reply;
        EXPECT_TRUE(view.calls.empty()) << reply;
    }
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ListingResults, AFirstPageWithoutAUsableTotalIsAFailedPage) {
    const struct {
        Handler handler;
        const wchar_t* text;
    } handlers[] = {{OnOpenFolderResult, L"打开网盘失败，未知错误"},
                    {OnOpenShareFolderResult, L"打开共享文件夹失败，未知错误"},
                    {OnTrashOpenResult, L"打开回收站失败，未知错误"},
                    {OnShareTrashOpenResult, L"打开回收站失败，未知错误"}};
    for (const auto& [handler, text] : handlers) {
        // The totals are absent, negative, text and 2^32. The last one cut to 32 bits would read
        // as 0 and pass for an empty folder. As a failed page leaves the total at -1, the folder
        // is still unlisted for the next round and the same case can run again.
        for (const char* total : {"", R"(,"total":-1)", R"(,"total":"many")", R"(,"total":4294967296)"}) {
            Notices().clear();
            Deliver(handler, Parse(std::string(R"({"code":0,"files":[{"f_id":3}])") + total + "}"));
            EXPECT_EQ(Notices(), std::vector<std::wstring>{text}) << total;
            EXPECT_EQ(folder->total, -1) << total;
            EXPECT_TRUE(folder->children.empty()) << total;
            EXPECT_TRUE(view.calls.empty()) << total;
        }
    }
    // A further page needs none.
    Deliver(OnOpenFolderResult, Page(0, 2, 4));
    Deliver(OnOpenFolderResult, Page(2, 2, std::nullopt));
    EXPECT_EQ(folder->loaded, 4);
}

// Uploads count into a listed folder's total, which the service may report as the largest int32.
TEST_F(ListingResults, UploadsAddedToAListedTotalStopAtTheLargest) {
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    const struct {
        std::int32_t reported;
        std::size_t uploads;
        std::int32_t total;
    } cases[] = {
        {4, 2, 6},
        {kLargest - 3, 3, kLargest},
        {kLargest - 3, 4, kLargest},
        {kLargest, 1, kLargest},
        {0, std::numeric_limits<std::size_t>::max(), kLargest},
    };
    for (const auto& c : cases) {
        // Back to the unlisted state, so that the page below counts as a first page and its total
        // is taken.
        folder->Reset();
        Deliver(OnOpenFolderResult, Page(0, 2, c.reported));
        ASSERT_EQ(folder->total, c.reported);
        // kLargest - 3 plus 4 would overflow by one. The largest size_t narrowed to 32 bits would
        // become -1 and lower the total, so the count has to be limited before it is converted.
        folder->AddToTotal(c.uploads);
        EXPECT_EQ(folder->total, c.total) << c.reported << " + " << c.uploads;
        EXPECT_TRUE(folder->HasMorePages());
    }
}

TEST_F(ListingResults, ElementsAreCopiedIntoItemsOfTheListingsKind) {
    // The same element goes through all four handlers, so a difference in kind or editable can
    // only come from the handler. Its "f_type" of 3 is there to show up if it were ever copied.
    const std::string element = R"({"f_id":41,"f_pid":7,"f_ownerid":9,"f_size":2147483647,"f_name":"报告.doc",
        "f_mime":"doc","f_owner_name":"张三","f_owner_remark":"老张","f_pnames":"[a],[b]",
        "f_create":"2013-05-06 10:11","f_modify":"2013-05-07 12:13","compressaddr":"/t/x.jpg","f_type":3})";
    const struct {
        Handler handler;
        std::uint8_t kind;
        bool editable;
    } listings[] = {{OnOpenFolderResult, kSpaceOwnFolder, true},
                    {OnOpenShareFolderResult, kSpaceSharedFolder, true},
                    {OnTrashOpenResult, kSpaceOwnTrash, false},
                    {OnShareTrashOpenResult, kSpaceSharedTrash, false}};
    for (const auto& [handler, kind, editable] : listings) {
        folder->Reset();
        Deliver(handler, Parse(R"({"code":0,"total":1,"files":[)" + element + "]}"));
        ASSERT_EQ(folder->children.size(), 1U);
        const TMYFILEINFO& item = *folder->children[0];
        EXPECT_EQ(item.kind, kind) << "\"f_type\" never sets the kind";
        EXPECT_EQ(item.editable, editable);
        EXPECT_EQ(item.id, 41);
        EXPECT_EQ(item.parentId, 7);
        EXPECT_EQ(item.ownerId, 9);
        EXPECT_EQ(item.size, 2147483647);
        EXPECT_EQ(item.name, L"报告.doc");
        EXPECT_EQ(item.mime, L"doc");
        EXPECT_EQ(item.ownerName, L"张三");
        EXPECT_EQ(item.ownerRemark, L"老张");
        EXPECT_EQ(item.parentNames, L"[a],[b]");
        EXPECT_EQ(item.created, L"2013-05-06 10:11");
        EXPECT_EQ(item.modified, L"2013-05-07 12:13");
        EXPECT_EQ(item.compressAddress, L"/t/x.jpg");
        // A plain back pointer: the folder owns its children through shared pointers, and the
        // child does not own the folder.
        EXPECT_EQ(item.parent, folder.get());
        EXPECT_EQ(item.treeNode, nullptr);
        // The new item has not been listed itself, which -1 marks; 0 would mean a listed folder
        // without entries.
        EXPECT_EQ(item.total, -1);
    }
}

TEST_F(ListingResults, MembersOfTheWrongTypeOrRangeKeepTheirDefaults) {
    // The bare 7 is no object and still becomes an item with default values, so the folder ends up
    // with four children, as many as the total says. One bad member does not spoil the others of
    // its element either: the first has an unusable name but keeps its id and size.
    Deliver(OnOpenFolderResult,
            Parse(R"({"code":0,"total":4,"files":[{"f_id":"12","f_size":5368709120,"f_name":{"x":1}},
                  {"f_id":1.5,"f_size":-5,"f_pid":[1]},7,{"f_size":9223372036854775808}]})"));
    ASSERT_EQ(folder->children.size(), 4U);
    const TMYFILEINFO& first = *folder->children[0];
    EXPECT_EQ(first.id, 12) << "decimal text";
    EXPECT_EQ(first.size, 5368709120) << "a file beyond 4 GiB";
    // 9223372036854775808 is 2^63, one more than a signed 64-bit size can hold.
    EXPECT_EQ(folder->children[3]->size, 0) << "beyond 64 bits";
    EXPECT_EQ(first.name, L"");
    const TMYFILEINFO& second = *folder->children[1];
    EXPECT_EQ(second.id, 0);
    EXPECT_EQ(second.size, -5) << "read as signed";
    EXPECT_EQ(second.parentId, 0);
    // The time itself varies from run to run, so only the length of a text like "2024-01-02 03:04"
    // is checked.
    EXPECT_EQ(second.created.size(), 16U) << "the current time by default";
}

// Selecting again takes two things: the request asked for it, and the folder's node is the
// selected one when the reply arrives. The first page has only the request, the second only the
// selection, the third both. With a total of 3 they are all pages of one listing, so the reset
// appears just once.
TEST_F(ListingResults, TheFolderIsSelectedAgainOnlyWhileItsNodeIsSelected) {
    DuiLib::CTreeNodeUI node;
    folder->treeNode = &node;
    Deliver(OnOpenFolderResult, Page(0, 1, 3), true);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"reset 7", "refresh node"}));

    view.selected = &node;
    view.calls.clear();
    Deliver(OnOpenFolderResult, Page(1, 1, 3), false);
    EXPECT_EQ(view.calls, std::vector<std::string>{"refresh node"});
    view.calls.clear();
    Deliver(OnOpenFolderResult, Page(2, 1, 3), true);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"refresh node", "select node forced"}));
    // The node is a local and dies before the fixture's folder, which must not keep a pointer to
    // it.
    folder->treeNode = nullptr;
}

TEST_F(ListingResults, FailuresShowTheirOperationsTexts) {
    const struct {
        Handler handler;
        const wchar_t* prefix;
    } handlers[] = {{OnOpenFolderResult, L"打开网盘失败，"},
                    {OnOpenShareFolderResult, L"打开共享文件夹失败，"},
                    {OnTrashOpenResult, L"打开回收站失败，"},
                    {OnShareTrashOpenResult, L"打开回收站失败，"}};
    // The pairs fix the border between the texts: 99899 is still an unknown error, 99900 and the
    // larger codes mean the server did not answer properly. A missing code or a "0" given as text
    // is not success. 18446744073709551615 is 2^64 - 1 and must not wrap to -1, which has the
    // other text.
    const struct {
        const char* reply;
        const wchar_t* reason;
    } replies[] = {
        {R"({"code":1})", L"服务器异常"},
        {R"({"files":[],"total":0})", L"未知错误"},
        {R"({"code":7})", L"未知错误"},
        {R"({"code":-1})", L"未知错误"},
        {R"({"code":"0"})", L"未知错误"},
        {R"({"code":99899})", L"未知错误"},
        {R"({"code":99900})", L"服务器没响应或响应错误"},
        {R"({"code":99907})", L"服务器没响应或响应错误"},
        {R"({"code":123456})", L"服务器没响应或响应错误"},
        {R"({"code":18446744073709551615})", L"服务器没响应或响应错误"},
    };
    for (const auto& [handler, prefix] : handlers) {
        for (const auto& [reply, reason] : replies) {
            Notices().clear();
            Deliver(handler, Parse(reply));
            EXPECT_EQ(Notices(), std::vector<std::wstring>{std::wstring(prefix) + reason}) << reply;
        }
    }
    // A failed reply neither resets nor refreshes the view, so what was on display stays there.
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(folder->total, -1);
}

}  // namespace
