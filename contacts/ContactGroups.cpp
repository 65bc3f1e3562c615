/*
 * Holds groups and their contacts in insertion order, each contact pointing back at its group.
 */
#include "contacts/ContactGroups.h"

MyFriendGroup& ContactGroupStore::AddGroup(std::int32_t groupId, std::int32_t groupType, std::wstring groupName) {
    // Later additions leave the returned reference valid, since list elements do not move; Clear
    // ends it.
    return m_groups.emplace_back(MyFriendGroup{groupId, groupType, std::move(groupName), {}});
}

void ContactGroupStore::AddFriend(MyFriendGroup& group, std::int32_t friendId, std::wstring friendName,
                                  std::wstring friendRemark) {
    // The contact keeps the group's address, so pass the stored group that AddGroup or FindGroup
    // returned, not a copy.
    group.friends.push_back(MyFriend{friendId, std::move(friendName), std::move(friendRemark), &group});
}

MyFriendGroup* ContactGroupStore::FindGroup(std::int32_t groupId) {
    for (MyFriendGroup& group : m_groups)
        if (group.groupId == groupId) return &group;
    return nullptr;
}

std::vector<std::wstring> ContactGroupStore::FriendNames() const {
    std::vector<std::wstring> names;
    for (const MyFriendGroup& group : m_groups)
        for (const MyFriend& contact : group.friends) names.push_back(contact.friendName);
    return names;
}

ContactGroupStore& ContactGroups() {
    static ContactGroupStore store;
    return store;
}
