// The fixed sample content of the contacts list, shown after sign-in.
#include "contacts/UIFriends.h"

namespace DuiLib {

namespace {

// Groups and contacts get fixed row heights here; both sizes go into the infos below.
constexpr int kGroupHeight = 40;
constexpr int kContactHeight = 60;
// Twenty contacts, 4 to 23 inclusive, go under the second group, with the number in both the id
// and the name.
constexpr int kFirstNumberedContact = 4;
constexpr int kLastNumberedContact = 23;

FriendListItemInfo Group(const wchar_t* id, const wchar_t* name) {
    FriendListItemInfo info;
    info.folder = true;
    info.id = id;
    info.nick_name = name;
    info.normalHeight = info.selectedHeight = kGroupHeight;
    return info;
}

FriendListItemInfo Contact(std::wstring id, std::wstring name, std::wstring description) {
    FriendListItemInfo info;
    info.id = std::move(id);
    info.logo = L"contact_default.png";
    info.nick_name = std::move(name);
    info.description = std::move(description);
    // With equal heights a selected contact stays at 60 instead of growing.
    info.normalHeight = info.selectedHeight = kContactHeight;
    return info;
}

}  // namespace

void CFriendsUI::FillPlaceholder() {
    // Both are emptied first, so that a second call replaces the sample instead of appending to
    // it.
    m_rowsShown.clear();
    RemoveAll();
    // The info is recorded before AddNode runs, so m_rowsShown keeps it even when the row is
    // refused.
    auto add = [this](const FriendListItemInfo& info, Node* parent) {
        m_rowsShown.push_back(info);
        return AddNode(info, parent);
    };
    Node* mine = add(Group(L"group_mine", L"我的好友"), nullptr);
    add(Contact(L"friend_1", L"林小雨", L"周末一起去爬山吧"), mine);
    add(Contact(L"friend_2", L"周明", L"资料已经共享给你了"), mine);
    Node* work = add(Group(L"group_work", L"企业好友"), nullptr);
    for (int n = kFirstNumberedContact; n <= kLastNumberedContact; ++n)
        add(Contact(L"friend_" + std::to_wstring(n), L"同事" + std::to_wstring(n), L"市场部"), work);
}

}  // namespace DuiLib
