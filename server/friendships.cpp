/*
 * Reads and writes contact groups and friend entries in the tables friend_groups and friends, with
 * the friend's account name joined in from users at read time. The lookups that take a user id
 * filter on the owner, but renaming, updating, deleting and groupFriends go by row id alone.
 * Callers must therefore resolve an id from a request through findGroup or findFriend first.
 * Queries that return whole entries pass through two shared row readers, which depend on the
 * column order of the SELECT. Deleting a group can take two statements and runs in a transaction.
 */
#include "server/friendships.h"

#include "server/sqlite.h"

namespace marlet::server {

namespace {
// Expects the columns id, name, type in that order. Each SELECT passed in here must keep to it.
std::vector<FriendGroup> readGroups(Statement& st) {
    std::vector<FriendGroup> out;
    while (st.step()) out.push_back(FriendGroup{st.integer(0), st.text(1), static_cast<int>(st.integer(2))});
    return out;
}

// The column positions follow MARLET_FRIEND_QUERY, so a change to one needs the same change in the
// other.
std::vector<Friend> readFriends(Statement& st) {
    std::vector<Friend> out;
    while (st.step()) out.push_back(Friend{st.integer(0), st.integer(1), st.integer(2), st.text(3), st.text(4)});
    return out;
}

// A macro, so that each caller's WHERE clause joins it as an adjacent string literal; the space at
// the end keeps the two apart. The inner join leaves out entries whose account has no row in
// users, while isFriend reads friends directly and still counts them.
#define MARLET_FRIEND_QUERY                                                                                 \
    "SELECT friends.id, friends.group_id, friends.friend_user_id, users.name, friends.remark FROM friends " \
    "JOIN users ON users.id = friends.friend_user_id "
}  // namespace

std::vector<FriendGroup> userGroups(Database& db, std::int64_t userId) {
    // Sorting by type puts the default group (0) ahead of the groups made by insertGroup (1),
    // which follow in order of creation id.
    Statement st(db, "SELECT id, name, type FROM friend_groups WHERE owner_id = ? ORDER BY type, id");
    st.bind(1, userId);
    return readGroups(st);
}

std::optional<FriendGroup> findGroup(Database& db, std::int64_t userId, std::int64_t groupId) {
    Statement st(db, "SELECT id, name, type FROM friend_groups WHERE owner_id = ? AND id = ?");
    st.bind(1, userId).bind(2, groupId);
    auto groups = readGroups(st);
    if (groups.empty()) return std::nullopt;
    return groups.front();
}

bool groupNameTaken(Database& db, std::int64_t userId, const std::string& name) {
    Statement st(db, "SELECT 1 FROM friend_groups WHERE owner_id = ? AND name = ?");
    st.bind(1, userId).bind(2, name);
    return st.step();
}

std::int64_t insertGroup(Database& db, std::int64_t userId, const std::string& name) {
    // The type is fixed at 1, so a group made here is never taken for the default one.
    Statement st(db, "INSERT INTO friend_groups (owner_id, name, type) VALUES (?, ?, 1)");
    st.bind(1, userId).bind(2, name);
    st.run();
    // Must be read before any other insert on this connection, which would replace the value.
    return db.lastInsertId();
}

void renameGroup(Database& db, std::int64_t groupId, const std::string& name) {
    Statement st(db, "UPDATE friend_groups SET name = ? WHERE id = ?");
    st.bind(1, name).bind(2, groupId);
    st.run();
}

// The move has to come before the delete, while the friends can still be found by their old group.
// The transaction joins both steps, so a failure between them does not leave the friends moved and
// the group still there.
void deleteGroup(Database& db, std::int64_t groupId, std::int64_t heirGroupId) {
    Transaction tx(db);
    if (heirGroupId != 0) {
        Statement move(db, "UPDATE friends SET group_id = ? WHERE group_id = ?");
        move.bind(1, heirGroupId).bind(2, groupId);
        move.run();
    }
    Statement st(db, "DELETE FROM friend_groups WHERE id = ?");
    st.bind(1, groupId);
    st.run();
    tx.commit();
}

std::vector<Friend> groupFriends(Database& db, std::int64_t groupId) {
    Statement st(db, MARLET_FRIEND_QUERY "WHERE friends.group_id = ? ORDER BY friends.id");
    st.bind(1, groupId);
    return readFriends(st);
}

std::optional<Friend> findFriend(Database& db, std::int64_t userId, std::int64_t friendId) {
    Statement st(db, MARLET_FRIEND_QUERY "WHERE friends.owner_id = ? AND friends.id = ?");
    st.bind(1, userId).bind(2, friendId);
    auto found = readFriends(st);
    if (found.empty()) return std::nullopt;
    return found.front();
}

// friendUserId is an account id, unlike the friendId of findFriend and deleteFriend, which is a
// row id in friends.
bool isFriend(Database& db, std::int64_t userId, std::int64_t friendUserId) {
    Statement st(db, "SELECT 1 FROM friends WHERE owner_id = ? AND friend_user_id = ?");
    st.bind(1, userId).bind(2, friendUserId);
    return st.step();
}

std::int64_t insertFriend(Database& db, std::int64_t userId, std::int64_t groupId, std::int64_t friendUserId,
                          const std::string& remark) {
    Statement st(db, "INSERT INTO friends (owner_id, group_id, friend_user_id, remark) VALUES (?, ?, ?, ?)");
    st.bind(1, userId).bind(2, groupId).bind(3, friendUserId).bind(4, remark);
    st.run();
    return db.lastInsertId();
}

void updateFriend(Database& db, const Friend& changed) {
    // Both columns are written each time, so pass an entry loaded by findFriend with the one field
    // changed. Its name and userId are ignored.
    Statement st(db, "UPDATE friends SET group_id = ?, remark = ? WHERE id = ?");
    st.bind(1, changed.groupId).bind(2, changed.remark).bind(3, changed.id);
    st.run();
}

void deleteFriend(Database& db, std::int64_t friendId) {
    Statement st(db, "DELETE FROM friends WHERE id = ?");
    st.bind(1, friendId);
    st.run();
}

}  // namespace marlet::server
