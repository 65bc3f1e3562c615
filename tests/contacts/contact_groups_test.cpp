// The contact groups store and its three result handlers: filled from a live marlet-server through
// the shell's delivery to the UI thread, and every failure text.
#include "client/marlet_client.h"
#include "contacts/ContactGroups.h"
#include "contacts/ContactRequests.h"
#include "platform/platform_test_support.h"
#include "shell/result_window.h"  // tests/shell
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace DuiLib;

// Copies the result out, since the caller reads it after the callback has ended. Callers pass the
// address of a local reply and read it on the next line, so the callback has to run before the
// client call returns.
void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

// One server and one data folder serve the whole suite, so accounts outlive a test and each test
// signs up addresses of its own. The store, the delivery and the session are process-wide and are
// reset around each test instead.
class ContactGroupsStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        serverData_ = new platform_test::TempFolder;
        server_ = new marlet::testing::ServerProcess(serverData_->path());
    }
    static void TearDownTestSuite() {
        // The server goes first, as it was started on the folder that is removed next.
        delete server_;
        delete serverData_;
    }

    void SetUp() override {
        uitest::App();
        MarletClient::Config.SetServerUrl(server_->baseUrl());
        window_ = new shelltest::ResultWindow;
        window_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        SetUiResultTarget(window_->GetHWND());
        SetContactsDelivery(ShellUiDelivery());
        ContactGroups().Clear();
    }
    void TearDown() override {
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        // Delivery and target are withdrawn before the queue is pumped and the window closed, so
        // that a late result does not reach a window that is gone. The store is cleared last,
        // after whatever the pump still handled.
        SetContactsDelivery({});
        SetUiResultTarget(nullptr);
        uitest::Pump();
        uitest::CloseWindow(window_);
        ContactGroups().Clear();
    }

    static std::string SignUp(const std::string& account) {
        MarletClient::UserRegister(account, kPassword, "1", nullptr, nullptr);
        return account;
    }
    static void SignIn(const std::string& account) {
        Json::Value reply;
        MarletClient::UserLogin(account, kPassword, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
    // Hands back the id as text, the form the client calls take, while the store holds a number;
    // the tests convert with std::stoi or std::to_string.
    static std::string CreateGroup(const std::string& name) {
        Json::Value reply;
        MarletClient::CreateFriendshipsGroup(name, Keep, &reply);
        EXPECT_EQ(reply["code"].asInt(), 0);
        return reply["group_id"].asString();
    }
    static void AddFriend(const std::string& account, const std::string& groupId, const std::string& remark) {
        Json::Value reply;
        MarletClient::CreateFriendshipsFriend(account, groupId, remark, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
    // Waits for the results posted so far to be handled.
    void Settle(const std::function<bool()>& until) { ASSERT_TRUE(uitest::RunUntil(until, 10000)); }
    // The pointer leads into the store and is good only until the store is cleared or replaced, so
    // look the group up again after each request. Null when no group has the name.
    const MyFriendGroup* GroupNamed(const std::wstring& name) {
        for (const MyFriendGroup& group : ContactGroups().Groups())
            if (group.groupName == name) return &group;
        return nullptr;
    }

    static constexpr const char* kPassword = "pass-word-1";
    static inline platform_test::TempFolder* serverData_ = nullptr;
    static inline marlet::testing::ServerProcess* server_ = nullptr;
    shelltest::ResultWindow* window_ = nullptr;
};

TEST_F(ContactGroupsStore, GroupsWithTheirContactsFillTheStore) {
    const std::string pal = SignUp("pal-one@example.com");
    SignIn(SignUp("owner-one@example.com"));
    const std::string work = CreateGroup("同事");
    AddFriend(pal, work, "小<b>王</b>");

    ASSERT_TRUE(RequestContactGroups(true));
    Settle([&] { return GroupNamed(L"同事") != nullptr; });
    ASSERT_EQ(ContactGroups().Groups().size(), 2U) << "the default group and ours";
    const MyFriendGroup* group = GroupNamed(L"同事");
    EXPECT_EQ(std::to_string(group->groupId), work);
    ASSERT_EQ(group->friends.size(), 1U);
    const MyFriend& contact = group->friends[0];
    EXPECT_NE(contact.friendId, 0);
    EXPECT_EQ(contact.friendName, L"pal-one@example.com");
    EXPECT_EQ(contact.friendRemark, L"小<b>王</b>");
    // Each contact points back to its group, and the address must be that of the stored group, not
    // of a copy used while reading the reply.
    EXPECT_EQ(contact.group, group);
    EXPECT_EQ(ContactGroups().FriendNames(), std::vector<std::wstring>{L"pal-one@example.com"});

    // The groups alone replace the store without contacts; a group's list appends them again.
    ASSERT_TRUE(RequestContactGroups(false));
    // The group from the first fill is still there until the reply is handled, so waiting for its
    // name alone would end at once; the empty contact list marks the new store.
    Settle([&] { return GroupNamed(L"同事") && GroupNamed(L"同事")->friends.empty(); });
    EXPECT_EQ(ContactGroups().Groups().size(), 2U);
    ASSERT_TRUE(RequestGroupFriends(GroupNamed(L"同事")->groupId));
    Settle([&] { return GroupNamed(L"同事")->friends.size() == 1; });
    EXPECT_EQ(GroupNamed(L"同事")->friends[0].friendName, L"pal-one@example.com");
    EXPECT_TRUE(window_->notices.empty());
}

TEST_F(ContactGroupsStore, AGroupsContactsArrivingAfterTheStoreWasReplacedAreDropped) {
    const std::string palA = SignUp("pal-a@example.com");
    const std::string palB = SignUp("pal-b@example.com");
    SignIn(SignUp("owner-two@example.com"));
    const std::string groupA = CreateGroup("A");
    const std::string groupB = CreateGroup("B");
    AddFriend(palA, groupA, "");
    AddFriend(palB, groupB, "");

    ContactGroups().AddGroup(std::stoi(groupA), 0, L"A");
    ASSERT_TRUE(RequestGroupFriends(std::stoi(groupA)));
    // The store is replaced while A's contacts are on their way.
    ContactGroups().Clear();
    ContactGroups().AddGroup(std::stoi(groupB), 0, L"B");
    ASSERT_TRUE(RequestGroupFriends(std::stoi(groupB)));
    Settle([&] { return !GroupNamed(L"B")->friends.empty(); });
    // A's reply belongs to a group id that is no longer stored; it must neither bring group A back
    // nor add its contact to B.
    ASSERT_EQ(ContactGroups().Groups().size(), 1U);
    ASSERT_EQ(GroupNamed(L"B")->friends.size(), 1U);
    EXPECT_EQ(GroupNamed(L"B")->friends[0].friendName, L"pal-b@example.com");
}

TEST_F(ContactGroupsStore, WithoutASessionTheFailureReachesTheMainWindow) {
    ContactGroups().AddGroup(3, 0, L"kept");
    // True means the request was started; the missing session comes back later as a failed result.
    ASSERT_TRUE(RequestContactGroups(true));
    Settle([&] { return !window_->notices.empty(); });
    ASSERT_EQ(window_->notices.size(), 1U);
    EXPECT_EQ(window_->notices[0].first, kNoticeFailure);
    EXPECT_EQ(window_->notices[0].second, L"获取好友列表失败，服务器没响应或响应错误");
    EXPECT_EQ(ContactGroups().Groups().size(), 1U) << "a failure leaves the store as it was";
}

TEST_F(ContactGroupsStore, NothingIsSentWithoutADelivery) {
    SetContactsDelivery({});
    // With an empty delivery the request functions answer false at once, as no result could be
    // brought back.
    EXPECT_FALSE(RequestContactGroups(true));
    EXPECT_FALSE(RequestGroupFriends(1));
}

// The handlers on their own, with replies the service could send.
class ContactResults : public ::testing::Test {
protected:
    void SetUp() override {
        // The handlers are called directly, so the first two members stay null and just the notice
        // function is set. It drops the kind and keeps the text; noticed is static so that the
        // lambda needs no capture.
        SetContactsDelivery({nullptr, nullptr, [](int, const std::wstring& text) { noticed.push_back(text); }});
        noticed.clear();
        ContactGroups().Clear();
    }
    void TearDown() override {
        SetContactsDelivery({});
        ContactGroups().Clear();
    }
    static inline std::vector<std::wstring> noticed;
};

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST_F(ContactResults, AGroupsResultWithoutGroupsLeavesTheStoreEmpty) {
    for (const char* reply : {R"({"code":0})", R"({"code":0,"groups":{"a":1}})", R"({"code":0,"groups":7})"}) {
        // The old group is put in for each reply, so an empty store shows that the reply replaced
        // it. Code 0 counts as success even when groups is missing or not an array, which means no
        // groups.
        ContactGroups().AddGroup(1, 0, L"old");
        Json::Value result = Parse(reply);
        OnContactGroupsResult(result, nullptr);
        EXPECT_TRUE(ContactGroups().Groups().empty()) << reply;
    }
    EXPECT_TRUE(noticed.empty());
}

TEST_F(ContactResults, MissingOrOddMembersKeepTheirDefaults) {
    Json::Value result = Parse(
        R"({"code":0,"groups":[{"group_name":"甲","friends":[{"friend_name":"a@x.yz"},5,{"friend_id":"12"}]},
            "x",{"group_id":99999999999,"group_type":"2","friends":"none"}]})");
    // Odd entries are kept with default values, not skipped: the string x makes the second of
    // three groups, and the number 5 the second of three contacts. Numbers may come as text, so
    // "12" becomes 12 and group_type "2" becomes 2. 99999999999 exceeds the 32-bit range and
    // leaves groupId at 0.
    OnContactGroupsResult(result, nullptr);
    ASSERT_EQ(ContactGroups().Groups().size(), 3U);
    const MyFriendGroup& first = ContactGroups().Groups().front();
    EXPECT_EQ(first.groupId, 0);
    EXPECT_EQ(first.groupName, L"甲");
    ASSERT_EQ(first.friends.size(), 3U);
    EXPECT_EQ(first.friends[0].friendId, 0);
    EXPECT_EQ(first.friends[0].friendName, L"a@x.yz");
    EXPECT_EQ(first.friends[1].friendName, L"");
    EXPECT_EQ(first.friends[2].friendId, 12);
    const MyFriendGroup& last = ContactGroups().Groups().back();
    EXPECT_EQ(last.groupId, 0) << "beyond 32 bits";
    EXPECT_EQ(last.groupType, 2);
    EXPECT_TRUE(last.friends.empty());
}

TEST_F(ContactResults, EveryFailureHasItsText) {
    struct Case {
        const char* reply;
        const wchar_t* withFriends;
        const wchar_t* groupsOnly;
        const wchar_t* ofGroup;
    };
    // Code 1 is a server error, and 99900 and 99907 share the text for no usable response. A
    // missing code, an unlisted 7 and the text x end as unknown error; x is not taken for success.
    const Case cases[] = {
        {R"({})", L"获取好友列表，未知错误", L"获取好友群组列表失败，未知错误", L"获取好友列表失败，未知错误"},
        {R"({"code":1})", L"获取好友列表失败，服务器异常", L"获取好友群组列表失败，服务器异常",
         L"获取好友列表失败，服务器异常"},
        {R"({"code":7})", L"获取好友列表，未知错误", L"获取好友群组列表失败，未知错误", L"获取好友列表失败，未知错误"},
        {R"({"code":"x"})", L"获取好友列表，未知错误", L"获取好友群组列表失败，未知错误",
         L"获取好友列表失败，未知错误"},
        {R"({"code":99900})", L"获取好友列表失败，服务器没响应或响应错误",
         L"获取好友群组列表失败失败，服务器没响应或响应错误", L"获取好友列表失败，服务器没响应或响应错误"},
        {R"({"code":99907})", L"获取好友列表失败，服务器没响应或响应错误",
         L"获取好友群组列表失败失败，服务器没响应或响应错误", L"获取好友列表失败，服务器没响应或响应错误"},
    };
    for (const Case& c : cases) {
        ContactGroups().AddGroup(4, 0, L"kept");
        noticed.clear();
        Json::Value result = Parse(c.reply);
        OnContactGroupsResult(result, nullptr);
        OnContactGroupNamesResult(result, nullptr);
        // The id 4 matches the kept group, so its contact list staying empty shows that the failed
        // reply added nothing.
        GroupFriendsReply(4).Run(result);
        EXPECT_EQ(noticed, (std::vector<std::wstring>{c.withFriends, c.groupsOnly, c.ofGroup})) << c.reply;
        EXPECT_EQ(ContactGroups().Groups().size(), 1U) << c.reply;
        EXPECT_TRUE(ContactGroups().Groups().front().friends.empty()) << c.reply;
        ContactGroups().Clear();
    }
}

}  // namespace
