// Contact groups and friends.

#include "server/friendships.h"
#include "server/listing.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Both limits are compared with utf8Length and not with size(), so a name or remark in a
// multi-byte script is not cut short by its byte count. A text of exactly 64 passes.
constexpr size_t kMaxGroupNameChars = 64;
constexpr size_t kMaxRemarkChars = 64;

// These codes go to the client as the first argument of refusal. Two of them serve more than one
// case: kNameTaken also answers a friend who is already listed, and kTooLong covers group names as
// well as remarks.
constexpr int kNameTaken = 2;
constexpr int kEmptyName = 3;
constexpr int kTooLong = 4;
constexpr int kNoSuchGroup = 5;
constexpr int kDefaultGroup = 6;
constexpr int kNoSuchAccount = 7;
constexpr int kNoSuchFriend = 8;

// friend_id is the id of the row in friends, not the id of the friend's account. The move, remark
// and delete requests look it up with findFriend, so the two ids must not be swapped here.
Json::Value friendElement(const Friend& f) {
    Json::Value e(Json::objectValue);
    e["friend_id"] = static_cast<Json::Int64>(f.id);
    e["friend_name"] = f.name;
    e["friend_remark"] = f.remark;
    return e;
}

Json::Value friendArray(const std::vector<Friend>& friends, const Page& page) {
    Json::Value array(Json::arrayValue);
    for (const auto& f : pageSlice(friends, page)) array.append(friendElement(f));
    return array;
}

// Returns the refusal to send, or nothing when the name may be used. The checks that need no
// database come first. The last one looks at every group of the caller, including one that is
// being renamed.
std::optional<Json::Value> badGroupName(Call& call, const std::string& name) {
    if (name.empty()) return refusal(kEmptyName, "empty group name");
    if (utf8Length(name) > kMaxGroupNameChars) return refusal(kTooLong, "group name too long");
    if (groupNameTaken(call.db(), call.userId, name)) return refusal(kNameTaken, "group name taken");
    return std::nullopt;
}

// Groups always carry their friends: the two list requests of the client cannot be told apart.
Json::Value groups(Call& call) {
    Page page = readPage(call.form);
    auto all = userGroups(call.db(), call.userId);
    Json::Value reply = success();
    reply["groups"] = Json::Value(Json::arrayValue);
    for (const auto& group : pageSlice(all, page)) {
        Json::Value e(Json::objectValue);
        e["group_id"] = static_cast<Json::Int64>(group.id);
        e["group_name"] = group.name;
        e["group_type"] = group.type;
        // The page in the request applies to the groups alone. Each group's friends start at 0 and
        // stop at kMaxPageSize, and longer lists are reached through the friends request, which
        // pages them.
        e["friends"] = friendArray(groupFriends(call.db(), group.id), Page{0, kMaxPageSize});
        reply["groups"].append(e);
    }
    // Counts all groups and not just those in this reply, so a client that gets 10 of 25 groups
    // sees 25 here and knows to ask on.
    reply["total"] = static_cast<Json::Int64>(all.size());
    return reply;
}

Json::Value renameGroupCall(Call& call) {
    // The lookup is bound to the caller, so a group id of another user gives the same refusal as
    // an id that does not exist.
    auto group = findGroup(call.db(), call.userId, call.form.integer("group_id"));
    const std::string& name = call.form.text("group_name");
    if (!group) return refusal(kNoSuchGroup, "no such group");
    // An unchanged name must return before badGroupName, which would find the group's own row and
    // refuse the name as taken.
    if (name == group->name) return success();
    if (auto refused = badGroupName(call, name)) return *refused;
    renameGroup(call.db(), group->id, name);
    return success();
}

// Also renames when a group id comes along: that is how the client's update arrives.
Json::Value createGroup(Call& call) {
    if (call.form.has("group_id")) return renameGroupCall(call);
    const std::string& name = call.form.text("group_name");
    if (auto refused = badGroupName(call, name)) return *refused;
    Json::Value reply = success();
    reply["group_id"] = static_cast<Json::Int64>(insertGroup(call.db(), call.userId, name));
    return reply;
}

// With isdeep false the group's friends move to the default group before the group goes. For
// example, with groups 1 (type 0) and 7 (type 1), deleting 7 passes heir 1 to deleteGroup.
Json::Value removeGroup(Call& call) {
    auto group = findGroup(call.db(), call.userId, call.form.integer("group_id"));
    bool deep = call.form.boolean("isdeep");
    if (!group) return refusal(kNoSuchGroup, "no such group");
    // Besides being the group that takes in friends of deleted ones, the type 0 group must be
    // ruled out here so that the heir found below can never be the group being deleted.
    if (group->type == 0) return refusal(kDefaultGroup, "the default group stays");
    // Stays 0 for a deep delete, which tells deleteGroup to skip the move.
    std::int64_t heir = 0;
    if (!deep) {
        for (const auto& g : userGroups(call.db(), call.userId)) {
            if (g.type == 0) heir = g.id;
        }
    }
    deleteGroup(call.db(), group->id, heir);
    return success();
}

Json::Value friends(Call& call) {
    Page page = readPage(call.form);
    auto group = findGroup(call.db(), call.userId, call.form.integer("group_id"));
    if (!group) return refusal(kNoSuchGroup, "no such group");
    auto all = groupFriends(call.db(), group->id);
    Json::Value reply = success();
    reply["friends"] = friendArray(all, page);
    reply["total"] = static_cast<Json::Int64>(all.size());
    return reply;
}

Json::Value addFriend(Call& call) {
    // The result is checked only after the group, so a request where both are wrong is refused for
    // the group.
    auto account = findUserByName(call.db(), call.form.text("friend_name"));
    const std::string& remark = call.form.text("friend_remark");
    auto group = findGroup(call.db(), call.userId, call.form.integer("group_id"));
    if (!group) return refusal(kNoSuchGroup, "no such group");
    if (!account) return refusal(kNoSuchAccount, "no such account");
    if (utf8Length(remark) > kMaxRemarkChars) return refusal(kTooLong, "remark too long");
    // Looks through all of the caller's groups, not just the chosen one: an account already listed
    // elsewhere has to be moved, not added again.
    if (isFriend(call.db(), call.userId, account->id)) return refusal(kNameTaken, "already a friend");
    Json::Value reply = success();
    // Writes a single row owned by the caller. The other account's own list is not changed.
    reply["friend_id"] = static_cast<Json::Int64>(insertFriend(call.db(), call.userId, group->id, account->id, remark));
    return reply;
}

Json::Value moveFriend(Call& call) {
    auto found = findFriend(call.db(), call.userId, call.form.integer("friend_id"));
    auto group = findGroup(call.db(), call.userId, call.form.integer("group_id"));
    if (!found) return refusal(kNoSuchFriend, "no such friend");
    if (!group) return refusal(kNoSuchGroup, "no such group");
    // updateFriend writes group and remark together, so the change is made on the loaded entry and
    // its remark goes back as it was.
    found->groupId = group->id;
    updateFriend(call.db(), *found);
    return success();
}

Json::Value changeRemark(Call& call) {
    auto found = findFriend(call.db(), call.userId, call.form.integer("friend_id"));
    const std::string& remark = call.form.text("friend_remark");
    if (!found) return refusal(kNoSuchFriend, "no such friend");
    if (utf8Length(remark) > kMaxRemarkChars) return refusal(kTooLong, "remark too long");
    // An empty remark passes the length check and so clears the old one.
    found->remark = remark;
    updateFriend(call.db(), *found);
    return success();
}

Json::Value removeFriend(Call& call) {
    // deleteFriend takes a bare row id with no owner, so this lookup is what keeps a caller from
    // deleting another user's entry.
    auto found = findFriend(call.db(), call.userId, call.form.integer("friend_id"));
    if (!found) return refusal(kNoSuchFriend, "no such friend");
    deleteFriend(call.db(), found->id);
    return success();
}
}  // namespace

// The handlers rely on call.userId for every lookup and insert. A rename can arrive by two paths:
// update calls renameGroupCall directly, and create passes on to it when the form has a group_id.
void addFriendshipRoutes(Router& router) {
    router.session("/friendships/groups", groups);
    router.session("/friendships/group/create", createGroup);
    router.session("/friendships/group/update", renameGroupCall);
    router.session("/friendships/group/del", removeGroup);
    router.session("/friendships/friends", friends);
    router.session("/friendships/friend/create", addFriend);
    router.session("/friendships/friend/move", moveFriend);
    router.session("/friendships/friend/remark/update", changeRemark);
    router.session("/friendships/friend/del", removeFriend);
}

}  // namespace marlet::server
