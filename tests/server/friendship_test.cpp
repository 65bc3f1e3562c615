// Contact groups, friends and messages work on stored data.

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// These checks drive the contact calls from two accounts, one that owns the groups and friend
// entries and one that receives messages. They form a single scenario: ids returned by early calls
// feed later ones, so the order of steps matters. ASSERT guards the steps whose results later
// lines depend on, while EXPECT covers the side checks.
class FriendshipTest : public ServerTest {};

TEST_F(FriendshipTest, GroupsFriendsAndMessages) {
    auto me = newUser("fme");
    // The second account needs its own client, because the later checks compare what each side may
    // read and delete.
    ServiceClient pal(url());
    std::string palAccount = uniqueAccount("fpal");
    pal.signUpAndLogIn(palAccount, kPassword);

    Json::Value groups = me->call("/friendships/groups", {{"cursor", "0"}, {"offset", "50"}});
    // A new account already owns exactly one group. The size is asserted because the next line
    // takes element 0 as the default group.
    ASSERT_EQ(groups["groups"].size(), 1u);
    std::string defaultGroup = groups["groups"][0]["group_id"].asString();
    EXPECT_TRUE(groups["groups"][0]["friends"].isArray());

    Json::Value work = me->call("/friendships/group/create", {{"group_name", "work"}});
    ASSERT_EQ(codeOf(work), 0);
    std::string workId = work["group_id"].asString();
    // The same owner cannot hold two groups of one name, so repeating "work" gives code 2.
    EXPECT_EQ(codeOf(me->call("/friendships/group/create", {{"group_name", "work"}})), 2);
    // Renaming arrives on the create path with an id, or on the update path.
    EXPECT_EQ(codeOf(me->call("/friendships/group/create", {{"group_id", workId}, {"group_name", "office"}})), 0);
    EXPECT_EQ(codeOf(me->call("/friendships/group/update", {{"group_id", workId}, {"group_name", "job"}})), 0);

    // No account has signed up under this name, so the call gives 7 and adds no entry; the friend
    // list read below holds only the real friend.
    EXPECT_EQ(codeOf(me->call("/friendships/friend/create",
                              {{"friend_name", "ghost@x.yz"}, {"friend_remark", ""}, {"group_id", workId}})),
              7);
    Json::Value added = me->call("/friendships/friend/create",
                                 {{"friend_name", palAccount}, {"friend_remark", "Pal"}, {"group_id", workId}});
    ASSERT_EQ(codeOf(added), 0);
    std::string friendId = added["friend_id"].asString();
    Json::Value friends = me->call("/friendships/friends", {{"cursor", "0"}, {"group_id", workId}, {"offset", "50"}});
    ASSERT_EQ(friends["friends"].size(), 1u);
    EXPECT_EQ(friends["friends"][0]["friend_name"].asString(), palAccount);
    EXPECT_EQ(friends["friends"][0]["friend_remark"].asString(), "Pal");
    EXPECT_EQ(
        codeOf(me->call("/friendships/friend/remark/update", {{"friend_id", friendId}, {"friend_remark", "Buddy"}})),
        0);

    // Messages reach the friend.
    ASSERT_EQ(codeOf(me->call("/msg/send", {{"friend_id", friendId}, {"msg_content", "你好"}})), 0);
    Json::Value inbox = pal.call("/msgs", {{"msg_type", "0"}});
    ASSERT_EQ(inbox["msgs"].size(), 1u);
    EXPECT_EQ(inbox["msgs"][0]["msg_content"].asString(), "你好");
    // Only the receiver may delete a message. The sender's attempt must come first, while the
    // message still exists.
    EXPECT_EQ(codeOf(me->call("/msg/del", {{"msg_ids", inbox["msgs"][0]["msg_id"].asString()}})), 2)
        << "not my message";
    ASSERT_EQ(codeOf(pal.call("/msg/del", {{"msg_ids", inbox["msgs"][0]["msg_id"].asString()}})), 0);
    EXPECT_EQ(pal.call("/msgs", {{"msg_type", "0"}})["msgs"].size(), 0u);

    // Deleting a group without "deep" keeps its friends in the default group.
    EXPECT_EQ(codeOf(me->call("/friendships/group/del", {{"group_id", defaultGroup}, {"isdeep", "false"}})), 6);
    ASSERT_EQ(codeOf(me->call("/friendships/group/del", {{"group_id", workId}, {"isdeep", "false"}})), 0);
    groups = me->call("/friendships/groups", {{"cursor", "0"}, {"offset", "50"}});
    ASSERT_EQ(groups["groups"].size(), 1u);
    ASSERT_EQ(groups["groups"][0]["friends"].size(), 1u);
    // The remark set earlier shows that the entry itself moved to the default group with its
    // changes.
    EXPECT_EQ(groups["groups"][0]["friends"][0]["friend_remark"].asString(), "Buddy");
    // This runs before the owner's own delete, so the refusal cannot come from the entry being
    // gone already.
    EXPECT_EQ(codeOf(pal.call("/friendships/friend/del", {{"friend_id", friendId}})), 8)
        << "someone else's friend entry";
    EXPECT_EQ(codeOf(me->call("/friendships/friend/del", {{"friend_id", friendId}})), 0);

    EXPECT_EQ(codeOf(me->call("/advice", {{"content", "more colours please"}})), 0);
}

}  // namespace
}  // namespace marlet::testing
