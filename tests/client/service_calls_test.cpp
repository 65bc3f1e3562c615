/*
 * Pins down what the client puts on the wire, using a recording server that keeps the requests and
 * returns canned replies. A table pairs calls made under a session with the path and exact body
 * they must produce; one test runs it logged in and compares the requests, another runs it logged
 * out and expects local refusals. The remaining tests cover the account calls, logout, an empty
 * folder id and the reading of response codes. Session and server URL are process-wide, so the
 * fixture sets the URL and logs out around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/marlet_client.h"
#include "delivered.h"
#include "support/recording_server.h"

namespace {

using testsupport::RecordedRequest;
using testsupport::RecordingServer;

// Serves twice: as the expected header order of a session call and as the filter in
// OwnHeaderNames. A new client header goes unnoticed by these tests until it is listed here.
const std::vector<std::string> kSessionHeaders = {"client_tag", "usr_id", "usr_name", "usr_token", "ContentEncoding"};
const std::vector<std::string> kLoginHeaders = {"client_tag", "ContentEncoding"};
const std::vector<std::string> kLogoutHeaders = {"client_tag", "usr_id", "usr_token", "ContentEncoding"};
// For IsUsrExist, which carries client_tag in the body instead.
const std::vector<std::string> kNoIdentityHeaders = {"ContentEncoding"};

// Names of the header lines the client itself chose, in wire order.
std::vector<std::string> OwnHeaderNames(const RecordedRequest& request) {
    std::vector<std::string> names;
    // The request's own headers form the outer loop, so wire order and repeats survive: a header
    // sent twice appears twice and fails the comparison. Headers the transport adds match nothing
    // and drop out.
    for (const std::string& name : request.HeaderNames()) {
        for (const std::string& own : kSessionHeaders) {
            if (name == own) names.push_back(name);
        }
    }
    return names;
}

std::string Reply(const RecordedRequest& request) {
    // Matching the end of the target leaves the /nds/api prefix out of it. Only the login reply
    // holds usr_id and usr_token, the values later requests must repeat in their headers.
    if (request.target.ends_with("/usr/login")) return R"({"code":0,"usr_id":"u7","usr_token":"tok-9"})";
    return R"({"code":0})";
}

class ServiceCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The URL comes first, so that if a session were still open its logout request would go to
        // this recorder. With no session open, UserLogout sends nothing and the request count
        // starts at 0.
        MarletClient::Config.SetServerUrl(server_.Url("/nds/api"));
        MarletClient::UserLogout(nullptr, nullptr);
    }
    void TearDown() override { MarletClient::UserLogout(nullptr, nullptr); }

    // Leaves one login request in the record, so tests that count take Sent() after this call.
    void Login() {
        MarletClient::UserLogin("me@x", "abc", nullptr, nullptr);
        ASSERT_NE(MarletClient::GetUserSession(), nullptr);
    }

    std::size_t Sent() const { return server_.Requests().size(); }
    // Needs at least one recorded request, since back() on an empty list is undefined.
    RecordedRequest Last() const { return server_.Requests().back(); }

    RecordingServer server_{&Reply};
};

// One client call with the request it must cause: path without the /nds/api prefix, body compared
// byte for byte. The name only labels failures.
struct Row {
    const char* name;
    std::function<void(Delivered*)> call;
    std::string path;
    std::string body;
};

using C = MarletClient;
void* P(Delivered* d) { return d; }

// Parameters stand in key order whatever the argument order, and values are percent-encoded:
// PhotoTagCreate's space becomes %20, FmReName's a&b becomes a%26b. PhotoGeneral sends maxNum=5
// when given 0 but keeps 20. The size 5000000000 in FmUploadVerify does not fit 32 bits and must
// arrive whole. UpdateUsrPwd sends Base64 that is then percent-encoded: ab gives YWI=, hence
// YWI%3D. A call without parameters has either the text null or an empty body, as its row says.
// Rows that return their result directly raise calls themselves, because no callback does it.
const std::vector<Row> kSessionRows = {
    {"PhotoTimeline", [](Delivered* d) { C::PhotoTimeline(Record, P(d)); }, "/photo/timeline", "null"},
    {"PhotoGeneral 0", [](Delivered* d) { C::PhotoGeneral("2024-01-02", 0, Record, P(d)); }, "/photo/general",
     "date=2024-01-02&maxNum=5"},
    {"PhotoGeneral 20", [](Delivered* d) { C::PhotoGeneral("2024-01-02", 20, Record, P(d)); }, "/photo/general",
     "date=2024-01-02&maxNum=20"},
    {"PhotoDetail", [](Delivered* d) { C::PhotoDetail("2024-01-02", 0, 20, Record, P(d)); }, "/photo/detail",
     "cursor=0&day=2024-01-02&offset=20"},
    {"PhotoTagRecent", [](Delivered* d) { C::PhotoTagRecent(Record, P(d)); }, "/photo/tag/recent", "null"},
    {"PhotoTagFileTags", [](Delivered* d) { C::PhotoTagFileTags("9", Record, P(d)); }, "/photo/tag/file_tags", "fid=9"},
    {"PhotoTagTagFiles",
     [](Delivered* d) {
         // A list repeats its key once per element in the given order, so {1, 2} becomes
         // t_id[]=1&t_id[]=2, placed after cursor and offset by key.
         C::PhotoTagTagFiles({"1", "2"}, 0, 20, Record, P(d));
     },
     "/photo/tag/tag_files", "cursor=0&offset=20&t_id[]=1&t_id[]=2"},
    {"PhotoTagFileAdd",
     [](Delivered* d) {
         C::PhotoTagFileAdd({"1"}, {"5", "6"}, Record, P(d));
     },
     "/photo/tag/file_add", "f_id[]=1&t_id[]=5&t_id[]=6"},
    {"PhotoTagFileDel", [](Delivered* d) { C::PhotoTagFileDel({"1"}, {"5"}, Record, P(d)); }, "/photo/tag/file_del",
     "f_id[]=1&t_id[]=5"},
    {"PhotoTagCreate", [](Delivered* d) { C::PhotoTagCreate("\xE7\x8C\xAB cats", Record, P(d)); }, "/photo/tag/create",
     "tag_name=%E7%8C%AB%20cats"},
    {"PhotoTagDel", [](Delivered* d) { C::PhotoTagDel("4", Record, P(d)); }, "/photo/tag/del", "tag_id[]=4"},
    {"FMOpenFolder", [](Delivered* d) { C::FMOpenFolder("3", 0, 20, Record, P(d)); }, "/fm",
     "cursor=0&f_id=3&offset=20"},
    {"FmMKdir", [](Delivered* d) { C::FmMKdir("new", "3", Record, P(d)); }, "/fm/mkdir", "f_name=new&f_pid=3"},
    {"FmReName", [](Delivered* d) { C::FmReName("3", "a&b", Record, P(d)); }, "/fm/rename", "f_id=3&f_name=a%26b"},
    {"FmCopyToFolder cut",
     [](Delivered* d) {
         // The flag shows up twice, in the path (cutpaste here, copypaste for false) and as iscut
         // in the body, and both must agree.
         C::FmCopyToFolder(true, "7", {"1", "2"}, Record, P(d));
     },
     "/fm/cutpaste", "f_ids[]=1&f_ids[]=2&f_pid=7&iscut=true"},
    {"FmCopyToFolder copy",
     [](Delivered* d) {
         C::FmCopyToFolder(false, "7", {"1", "2"}, Record, P(d));
     },
     "/fm/copypaste", "f_ids[]=1&f_ids[]=2&f_pid=7&iscut=false"},
    {"FmRm", [](Delivered* d) { C::FmRm({"1"}, Record, P(d)); }, "/fm/rm", "f_ids[]=1"},
    {"FmSearch", [](Delivered* d) { C::FmSearch("0", "q", 0, 20, Record, P(d)); }, "/fm/search",
     "cursor=0&f_pid=0&f_queryparam=q&offset=20"},
    {"FmGetPicDirs", [](Delivered* d) { C::FmGetPicDirs("0", 0, 20, Record, P(d)); }, "/fm/pic_dir",
     "cursor=0&f_id=0&offset=20"},
    {"FmGetRecentUpload", [](Delivered* d) { C::FmGetRecentUpload("2024", 0, 20, Record, P(d)); }, "/fm/recent_upload",
     "cursor=0&date=2024&offset=20"},
    {"FmGetFileInfo", [](Delivered* d) { C::FmGetFileInfo("5", Record, P(d)); }, "/fm/getFileInfo", "f_id=5"},
    {"FmGetFileInfo sync", [](Delivered* d) { ++d->calls, C::FmGetFileInfo("5", d->result); }, "/fm/getFileInfo",
     "f_id=5"},
    {"FmUploadVerify", [](Delivered* d) { ++d->calls, C::FmUploadVerify("0", "a.txt", 5000000000LL, d->result); },
     "/fm/upload/verify", "f_name=a.txt&f_pid=0&f_size=5000000000"},
    {"FmUploadState", [](Delivered* d) { ++d->calls, C::FmUploadState("s1", d->result); }, "/fm/upload/state",
     "s_name=s1"},
    {"FmTrashOpen", [](Delivered* d) { C::FmTrashOpen(0, 20, Record, P(d)); }, "/fm/trash", "cursor=0&offset=20"},
    {"FmTrashDel", [](Delivered* d) { C::FmTrashDel({"1"}, Record, P(d)); }, "/fm/trash/del", "f_ids[]=1"},
    {"FmTrashDelAll", [](Delivered* d) { C::FmTrashDelAll(Record, P(d)); }, "/fm/trash/delall", ""},
    {"FmTrashResume",
     [](Delivered* d) {
         C::FmTrashResume({"1", "2"}, Record, P(d));
     },
     "/fm/trash/resume", "f_ids[]=1&f_ids[]=2"},
    {"FmTrashResumeAll", [](Delivered* d) { C::FmTrashResumeAll(Record, P(d)); }, "/fm/trash/resumeall", ""},
    {"OpenShareFolder", [](Delivered* d) { C::OpenShareFolder("3", 0, 20, Record, P(d)); }, "/share",
     "cursor=0&f_id=3&offset=20"},
    {"ShareCreate",
     [](Delivered* d) {
         // Each account is encoded on its own, so the @ turns into %40 while the [] of the key
         // stays literal.
         C::ShareCreate("3", {"a@x", "b@x"}, Record, P(d));
     },
     "/share/create", "f_id=3&member_accounts[]=a%40x&member_accounts[]=b%40x"},
    {"ShareMkdir", [](Delivered* d) { C::ShareMkdir("n", "3", Record, P(d)); }, "/share/mkdir", "f_name=n&f_pid=3"},
    {"SharePaste cut", [](Delivered* d) { C::SharePaste(true, "7", {"1"}, Record, P(d)); }, "/share/cutpaste",
     "f_ids[]=1&f_pid=7&iscut=true"},
    {"SharePaste copy", [](Delivered* d) { C::SharePaste(false, "7", {"1"}, Record, P(d)); }, "/share/copypaste",
     "f_ids[]=1&f_pid=7&iscut=false"},
    {"ShareRm", [](Delivered* d) { C::ShareRm({"1"}, Record, P(d)); }, "/share/rm", "f_ids[]=1"},
    {"ShareSearch", [](Delivered* d) { C::ShareSearch("0", "q", 0, 20, Record, P(d)); }, "/share/search",
     "cursor=0&f_pid=0&offset=20&query_param=q"},
    {"ShareCancel", [](Delivered* d) { C::ShareCancel("3", Record, P(d)); }, "/share/cancel", "f_id=3"},
    {"ShareMembers", [](Delivered* d) { C::ShareMembers("3", 0, 20, Record, P(d)); }, "/share/members",
     "cursor=0&f_id=3&offset=20"},
    {"ShareMemberAdd", [](Delivered* d) { C::ShareMemberAdd("3", "a@x", Record, P(d)); }, "/share/member/add",
     "f_id=3&member_account=a%40x"},
    {"ShareMemberRm", [](Delivered* d) { C::ShareMemberRm("3", "a@x", Record, P(d)); }, "/share/member/rm",
     "f_id=3&member_account=a%40x"},
    {"ShareMemberExit", [](Delivered* d) { C::ShareMemberExit("3", Record, P(d)); }, "/share/member/exit", "f_id=3"},
    {"OpenShareTrash", [](Delivered* d) { C::OpenShareTrash("3", 0, 20, Record, P(d)); }, "/share/trash",
     "cursor=0&f_id=3&offset=20"},
    {"ShareTrashDel", [](Delivered* d) { C::ShareTrashDel({"1"}, Record, P(d)); }, "/share/trash/del", "f_ids[]=1"},
    {"ShareTrashDelAll", [](Delivered* d) { C::ShareTrashDelAll(Record, P(d)); }, "/share/trash/delall", ""},
    {"GetFriendshipsGroups", [](Delivered* d) { C::GetFriendshipsGroups(0, 20, Record, P(d)); }, "/friendships/groups",
     "cursor=0&offset=20"},
    {"GetFriendshipsGroupsDeep", [](Delivered* d) { C::GetFriendshipsGroupsDeep(0, 20, Record, P(d)); },
     "/friendships/groups", "cursor=0&offset=20"},
    {"CreateFriendshipsGroup", [](Delivered* d) { C::CreateFriendshipsGroup("g", Record, P(d)); },
     "/friendships/group/create", "group_name=g"},
    {"UpdateFriendshipsGroup", [](Delivered* d) { C::UpdateFriendshipsGroup("2", "h", Record, P(d)); },
     "/friendships/group/update", "group_id=2&group_name=h"},
    {"DelFriendshipsGroup", [](Delivered* d) { C::DelFriendshipsGroup(true, "2", Record, P(d)); },
     "/friendships/group/del", "group_id=2&isdeep=true"},
    {"GetFriendshipsFriends", [](Delivered* d) { C::GetFriendshipsFriends("2", 0, 20, Record, P(d)); },
     "/friendships/friends", "cursor=0&group_id=2&offset=20"},
    {"CreateFriendshipsFriend", [](Delivered* d) { C::CreateFriendshipsFriend("f@x", "2", "r", Record, P(d)); },
     "/friendships/friend/create", "friend_name=f%40x&friend_remark=r&group_id=2"},
    {"MoveFriendshipsFriend", [](Delivered* d) { C::MoveFriendshipsFriend("2", "8", Record, P(d)); },
     "/friendships/friend/move", "friend_id=8&group_id=2"},
    {"UpdateFriendshipsFriendRemark", [](Delivered* d) { C::UpdateFriendshipsFriendRemark("r", "8", Record, P(d)); },
     "/friendships/friend/remark/update", "friend_id=8&friend_remark=r"},
    {"DelFriendshipsFriend", [](Delivered* d) { C::DelFriendshipsFriend("8", Record, P(d)); },
     "/friendships/friend/del", "friend_id=8"},
    {"GetMsgsList", [](Delivered* d) { C::GetMsgsList(2, 0, 20, Record, P(d)); }, "/msgs", "msg_type=2"},
    {"MsgSend", [](Delivered* d) { C::MsgSend("8", "hi", Record, P(d)); }, "/msg/send", "friend_id=8&msg_content=hi"},
    {"MsgDel",
     [](Delivered* d) {
         // This list repeats a plain msg_ids key, without the [] that the file and tag lists
         // carry.
         C::MsgDel({"1", "2"}, Record, P(d));
     },
     "/msg/del", "msg_ids=1&msg_ids=2"},
    {"MsgDelAll", [](Delivered* d) { C::MsgDelAll(2, Record, P(d)); }, "/msg/delall", "msg_type=2"},
    {"GetUsrSpace", [](Delivered* d) { C::GetUsrSpace(Record, P(d)); }, "/usr/space", ""},
    {"GetUserProfile", [](Delivered* d) { C::GetUserProfile(Record, P(d)); }, "/usr/profile", "null"},
    {"UpdateUsrProfile", [](Delivered* d) { C::UpdateUsrProfile("nick", "1", "2000-01-01", "intro", Record, P(d)); },
     "/usr/profile/update", "usr_birthday=2000-01-01&usr_gender=1&usr_intro=intro&usr_nickname=nick"},
    {"UpdateUsrPwd", [](Delivered* d) { C::UpdateUsrPwd("abc", "ab", Record, P(d)); }, "/usr/pwd/update",
     "usr_pwd_new=YWI%3D&usr_pwd_old=YWJj"},
};

TEST_F(ServiceCallTest, EverySessionCallSendsItsPathBodyAndIdentity) {
    Login();
    for (const Row& row : kSessionRows) {
        SCOPED_TRACE(row.name);
        // The login and the earlier rows are already in the record, so each row is measured
        // against its own starting count.
        const std::size_t before = Sent();
        Delivered delivered;
        row.call(&delivered);
        // Stops the test on a mismatch, because Last() could then return another row's request and
        // the checks below would mislead.
        ASSERT_EQ(Sent(), before + 1);
        const RecordedRequest request = Last();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/nds/api" + row.path);
        EXPECT_EQ(request.body, row.body);
        EXPECT_EQ(OwnHeaderNames(request), kSessionHeaders);
        // The id and token come from the canned login reply, usr_name from the account given to
        // Login().
        EXPECT_EQ(request.Header("usr_id"), "u7");
        EXPECT_EQ(request.Header("usr_name"), "me@x");
        EXPECT_EQ(request.Header("usr_token"), "tok-9");
        EXPECT_EQ(request.Header("client_tag"), "1");
        EXPECT_EQ(delivered.calls, 1);
        EXPECT_EQ(delivered.result["code"].asInt(), 0);
    }
}

// Runs the same table without Login(): each call must still report exactly once, from inside the
// client.
TEST_F(ServiceCallTest, WithoutSessionNothingIsSentAndEveryCallGets99999) {
    for (const Row& row : kSessionRows) {
        SCOPED_TRACE(row.name);
        Delivered delivered;
        row.call(&delivered);
        // Rows with a direct result raise calls themselves, so for them the code and error text
        // below carry the proof.
        EXPECT_EQ(delivered.calls, 1);
        EXPECT_EQ(delivered.result["code"].asInt(), kNoSessionCode);
        EXPECT_EQ(delivered.result["error"].asString(), "Session is NULL");
    }
    Json::Value result;
    EXPECT_EQ(MarletClient::PostRequestWithUserSession("/fm", 0, result), 0);
    EXPECT_EQ(result["code"].asInt(), kNoSessionCode);
    // Zero for the whole test, including the logout in SetUp, which had no session to end.
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(ServiceCallTest, AccountCallsUseTheirOwnHeaderSets) {
    Delivered registered;
    MarletClient::UserRegister("me@x", "abc", "1", Record, &registered);
    EXPECT_EQ(Last().target, "/nds/api/usr/register");
    // The password is Base64 of abc, YWJj, and the @ is encoded as %40. The third argument, 1,
    // does not appear in the body.
    EXPECT_EQ(Last().body, "usr_name=me%40x&usr_pwd=YWJj");
    EXPECT_EQ(OwnHeaderNames(Last()), kLoginHeaders);
    EXPECT_EQ(registered.calls, 1);
    // Registering does not log the user in; UserLogin below opens the session.
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);

    Delivered exists;
    MarletClient::IsUsrExist("a@x", "1", Record, &exists);
    EXPECT_EQ(Last().target, "/nds/api/usr/exist");
    EXPECT_EQ(Last().body, "client_tag=1&usr_name=a%40x");
    EXPECT_EQ(OwnHeaderNames(Last()), kNoIdentityHeaders);
    EXPECT_EQ(exists.calls, 1);

    Delivered login;
    MarletClient::UserLogin("me@x", "abc", Record, &login);
    EXPECT_EQ(Last().target, "/nds/api/usr/login");
    EXPECT_EQ(Last().body, "usr_name=me%40x&usr_pwd=YWJj");
    EXPECT_EQ(OwnHeaderNames(Last()), kLoginHeaders);
    EXPECT_EQ(login.result["usr_id"].asString(), "u7");
    ASSERT_NE(MarletClient::GetUserSession(), nullptr);
    EXPECT_EQ(MarletClient::GetUserSession()->GetUserToken(), "tok-9");

    Delivered logout;
    MarletClient::UserLogout(Record, &logout);
    EXPECT_EQ(Last().target, "/nds/api/usr/logout");
    EXPECT_EQ(Last().body, "");
    EXPECT_EQ(OwnHeaderNames(Last()), kLogoutHeaders);
    // The token must be read before the session is dropped: the request still carries tok-9
    // although no session remains afterwards.
    EXPECT_EQ(Last().Header("usr_token"), "tok-9");
    EXPECT_EQ(logout.calls, 1);
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
}

TEST_F(ServiceCallTest, SecondLogoutSendsNothingAndReportsSuccess) {
    Login();
    MarletClient::UserLogout(nullptr, nullptr);
    const std::size_t sent = Sent();
    Delivered second;
    MarletClient::UserLogout(Record, &second);
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(second.calls, 1);
    // Compares the whole value, so an extra member beside code 0 would fail as well. The lambda is
    // there because Json::Value is filled by assignment.
    EXPECT_EQ(second.result, [] {
        Json::Value ok;
        ok["code"] = 0;
        return ok;
    }());
    Delivered after;
    MarletClient::FmMKdir("x", "0", Record, &after);
    EXPECT_EQ(after.result["code"].asInt(), kNoSessionCode);
    EXPECT_EQ(Sent(), sent);
}

TEST_F(ServiceCallTest, EmptyFolderIdIsRefusedBeforeAnythingIsSent) {
    // A session is open, so the refusal below comes from the folder id check and not from the
    // missing-session check.
    Login();
    const std::size_t sent = Sent();
    Delivered delivered;
    MarletClient::FMOpenFolder("", 0, 20, Record, &delivered);
    EXPECT_EQ(Sent(), sent);
    EXPECT_EQ(delivered.calls, 1);
    EXPECT_EQ(delivered.result["code"].asInt(), 1);
    EXPECT_EQ(delivered.result["error"].asString(), "invalid f_id!");
    MarletClient::FMOpenFolder("", 0, 20, nullptr, nullptr);  // no callback: nothing at all
    EXPECT_EQ(Sent(), sent);
}

// Uses its own server, since the fixture's Reply accepts each login. It needs no logout at the end
// because no session comes about, and fixture tests set their own URL.
TEST(LoginRefused, CreatesNoSession) {
    RecordingServer server([](const RecordedRequest&) { return std::string(R"({"code":2,"error":"bad password"})"); });
    MarletClient::Config.SetServerUrl(server.Url("/nds/api"));
    Delivered login;
    MarletClient::UserLogin("me@x", "wrong", Record, &login);
    EXPECT_EQ(login.result["code"].asInt(), 2);
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    Delivered later;
    MarletClient::GetUsrSpace(Record, &later);
    EXPECT_EQ(later.result["code"].asInt(), kNoSessionCode);
    // The login is the single request; GetUsrSpace was answered inside the client.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A number is taken as it is. A string is read as a leading integer: " -7x" gives -7, "abc" has no
// digits and gives 0, and a run of nines too long for an integer gives -1. A missing code, a
// boolean or a reply that is no object gives -1 too.
TEST(Dispatch, ResponseCodesAndUrls) {
    const std::vector<std::pair<std::string, int>> cases = {
        {R"({"code":3})", 3},
        {R"({"code":"12"})", 12},
        {R"({"code":"abc"})", 0},
        {R"({"code":" -7x"})", -7},
        {R"({"code":"99999999999999999999"})", -1},
        {R"({"x":1})", -1},
        {R"({"code":true})", -1},
        {"[]", -1},
    };
    for (const auto& [text, expected] : cases) {
        Json::Value reply;
        Json::Reader().parse(text, reply);
        EXPECT_EQ(MarletClient::GetResponseCode(reply), expected) << text;
    }
    // Only joins strings, so the host need not exist. The stored URL ends without a slash and the
    // path brings its own.
    MarletClient::Config.SetServerUrl("http://host:8080/nds/api");
    EXPECT_EQ(MarletClient::GetRequestURL("/fm/mkdir"), "http://host:8080/nds/api/fm/mkdir");
}

}  // namespace
