/*
 * Requests the contact groups and their friends and writes the replies into the ContactGroups
 * store. Each request binds a result handler to a UiReply and sends it through the delivery set by
 * SetContactsDelivery; until one that can request is set, the requests return false and send
 * nothing. The handlers check the reply's code first, so a failed reply leaves the store as it was
 * and at most shows a notice. Group replies replace the whole store, while a friends reply adds to
 * the one group it was asked for.
 */
#include "contacts/ContactRequests.h"

#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "client/text_encoding.h"
#include "contacts/ContactGroups.h"

#include <charconv>
#include <memory>
#include <optional>

namespace {

// Codes from this value up are the client's own: no reply, or one that could not be read.
constexpr std::int64_t kFirstClientCode = 99900;
constexpr std::int64_t kServerError = 1;
// Every group in one page: the service's largest page.
constexpr int kPageSize = 500;

UiDelivery delivery;

// Carries the requested group id to OnGroupFriendsResult, which looks the group up by this id and
// not by anything in the reply.
struct GroupFriendsContext {
    std::int32_t groupId = 0;
};

// The reply's code; none when it has no "code" member. A code that is not a non-negative
// integer counts as an unknown one.
std::optional<std::int64_t> CodeOf(const Json::Value& result) {
    const Json::Value& code = MemberOf(result, "code");
    if (code.isNull()) return std::nullopt;
    // An unreadable code becomes 99899, just below the client's own range, so ContactsFailureText
    // reports it as unknown and not as a missing answer.
    return NonNegativeInteger(code).value_or(kFirstClientCode - 1);
}

// A 32-bit id from an integer or its decimal text; 0 (the default) for anything else.
std::int32_t Int32Of(const Json::Value& value) {
    const std::string text = TextOf(value);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses partly numeric text: "42" gives 42, while "42x" stops early and gives
    // 0. A number too large for 32 bits sets error and gives 0 too.
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// The repair comes first because AnsiToWide stops at the first invalid byte; repaired text keeps
// what follows, with U+FFFD at the bad spot.
std::wstring WideOf(const Json::Value& value) { return AnsiToWide(Utf8ToAnsi(TextOf(value))); }

bool Succeeded(ContactsList list, const Json::Value& result) {
    // A reply without a code counts as a failure, since an empty optional never equals 0.
    if (CodeOf(result) == 0) return true;
    if (delivery.notify) delivery.notify(kUiNoticeFailure, ContactsFailureText(list, result));
    return false;
}

void AddFriends(MyFriendGroup& group, const Json::Value& friends) {
    if (!friends.isArray()) return;
    for (const Json::Value& element : friends)
        ContactGroups().AddFriend(group, Int32Of(MemberOf(element, "friend_id")),
                                  WideOf(MemberOf(element, "friend_name")), WideOf(MemberOf(element, "friend_remark")));
}

void ReplaceGroups(const Json::Value& result, bool withFriends) {
    // Clearing comes before the array check, so a successful reply without a groups array leaves
    // the store empty. Pointers to groups or contacts taken earlier are invalid from here on.
    ContactGroups().Clear();
    const Json::Value& groups = MemberOf(result, "groups");
    if (!groups.isArray()) return;
    for (const Json::Value& element : groups) {
        MyFriendGroup& group =
            ContactGroups().AddGroup(Int32Of(MemberOf(element, "group_id")), Int32Of(MemberOf(element, "group_type")),
                                     WideOf(MemberOf(element, "group_name")));
        if (withFriends) AddFriends(group, MemberOf(element, "friends"));
    }
}

}  // namespace

void SetContactsDelivery(const UiDelivery& chosen) { delivery = chosen; }

bool RequestContactGroups(bool withFriends) {
    if (withFriends)
        return UiReply::WithoutContext(&OnContactGroupsResult).Send(delivery, [](CallBackFunc complete, void* record) {
            MarletClient::GetFriendshipsGroupsDeep(0, kPageSize, complete, record);
        });
    return UiReply::WithoutContext(&OnContactGroupNamesResult).Send(delivery, [](CallBackFunc complete, void* record) {
        MarletClient::GetFriendshipsGroups(0, kPageSize, complete, record);
    });
}

bool RequestGroupFriends(std::int32_t groupId) {
    return GroupFriendsReply(groupId).Send(delivery, [groupId](CallBackFunc complete, void* record) {
        MarletClient::GetFriendshipsFriends(std::to_string(groupId), 0, kPageSize, complete, record);
    });
}

UiReply GroupFriendsReply(std::int32_t groupId) {
    // The context type must be the one OnGroupFriendsResult names in TakeContext, because the
    // pointer travels untyped in between.
    return UiReply::Through(&OnGroupFriendsResult, std::make_unique<GroupFriendsContext>(GroupFriendsContext{groupId}));
}

void OnContactGroupsResult(Json::Value& result, void*) {
    if (Succeeded(ContactsList::GroupsWithFriends, result)) ReplaceGroups(result, true);
}

void OnContactGroupNamesResult(Json::Value& result, void*) {
    if (Succeeded(ContactsList::GroupsOnly, result)) ReplaceGroups(result, false);
}

void OnGroupFriendsResult(Json::Value& result, void* context) {
    // Ownership is taken before the code is checked, so the context is freed on the failure path
    // as well.
    const auto asked = TakeContext<GroupFriendsContext>(context);
    if (!Succeeded(ContactsList::FriendsOfGroup, result)) return;
    // The store may have been replaced while the request was under way; if the group is gone, its
    // friends are dropped.
    if (MyFriendGroup* group = ContactGroups().FindGroup(asked->groupId))
        AddFriends(*group, MemberOf(result, "friends"));
}

std::wstring ContactsFailureText(ContactsList list, const Json::Value& result) {
    struct Texts {
        const wchar_t* unknown;
        const wchar_t* serverError;
        const wchar_t* noAnswer;
    };
    static constexpr Texts kTexts[] = {
        {L"获取好友列表，未知错误", L"获取好友列表失败，服务器异常", L"获取好友列表失败，服务器没响应或响应错误"},
        {L"获取好友群组列表失败，未知错误", L"获取好友群组列表失败，服务器异常",
         L"获取好友群组列表失败失败，服务器没响应或响应错误"},
        {L"获取好友列表失败，未知错误", L"获取好友列表失败，服务器异常", L"获取好友列表失败，服务器没响应或响应错误"},
    };
    // The enumerator's value is the row index, so the rows must stay in the order of ContactsList,
    // and a new enumerator needs its own row.
    const Texts& texts = kTexts[static_cast<int>(list)];
    const auto code = CodeOf(result);
    // For example, 99900 gives noAnswer and 1 gives serverError, while 99899 or a reply without a
    // code gives unknown.
    if (code && *code >= kFirstClientCode) return texts.noAnswer;
    return code == kServerError ? texts.serverError : texts.unknown;
}
