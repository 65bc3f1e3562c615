#pragma once
// Contact groups and the friends in them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::server {

class Database;

struct FriendGroup {
    std::int64_t id = 0;
    std::string name;
    int type = 0;  // 0: the default group every account has
};

struct Friend {
    std::int64_t id = 0;
    std::int64_t groupId = 0;
    std::int64_t userId = 0;
    std::string name;  // the friend's account name
    std::string remark;
};

std::vector<FriendGroup> userGroups(Database& db, std::int64_t userId);
std::optional<FriendGroup> findGroup(Database& db, std::int64_t userId, std::int64_t groupId);
bool groupNameTaken(Database& db, std::int64_t userId, const std::string& name);
std::int64_t insertGroup(Database& db, std::int64_t userId, const std::string& name);
void renameGroup(Database& db, std::int64_t groupId, const std::string& name);
// Deletes the group with its friends, or first moves them to `heirGroupId` (when not 0).
void deleteGroup(Database& db, std::int64_t groupId, std::int64_t heirGroupId);

std::vector<Friend> groupFriends(Database& db, std::int64_t groupId);
std::optional<Friend> findFriend(Database& db, std::int64_t userId, std::int64_t friendId);
bool isFriend(Database& db, std::int64_t userId, std::int64_t friendUserId);
std::int64_t insertFriend(Database& db, std::int64_t userId, std::int64_t groupId, std::int64_t friendUserId,
                          const std::string& remark);
void updateFriend(Database& db, const Friend& changed);
void deleteFriend(Database& db, std::int64_t friendId);

}  // namespace marlet::server
