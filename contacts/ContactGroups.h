#pragma once
// The contact groups store: the signed-in user's groups with their contacts, as the service last
// reported them. Process-wide, UI thread only; the share feature reads it.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct MyFriendGroup;

struct MyFriend {
    std::int32_t friendId = 0;
    std::wstring friendName;
    std::wstring friendRemark;
    const MyFriendGroup* group = nullptr;  // the group holding this contact
};

struct MyFriendGroup {
    std::int32_t groupId = 0;
    std::int32_t groupType = 0;
    std::wstring groupName;
    std::vector<MyFriend> friends;
};

class ContactGroupStore {
public:
    // Groups keep their addresses while the store holds them (contacts point at theirs).
    const std::list<MyFriendGroup>& Groups() const { return m_groups; }
    MyFriendGroup& AddGroup(std::int32_t groupId, std::int32_t groupType, std::wstring groupName);
    void AddFriend(MyFriendGroup& group, std::int32_t friendId, std::wstring friendName, std::wstring friendRemark);
    // The stored group with this id, or null.
    MyFriendGroup* FindGroup(std::int32_t groupId);
    void Clear() { m_groups.clear(); }
    // The account names of every stored contact, in store order (what a share is offered to).
    std::vector<std::wstring> FriendNames() const;

private:
    std::list<MyFriendGroup> m_groups;
};

// The process-wide store.
ContactGroupStore& ContactGroups();
