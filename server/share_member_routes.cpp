// Who a shared folder is shared with.

#include "server/listing.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/shares.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Refusal codes have meaning only together with the path: 4 is an unknown account here, but a
// folder already inside a share in /share/create.
constexpr int kNotOwner = 2;
constexpr int kNoSuchShare = 3;
constexpr int kNoSuchAccount = 4;

// The shared folder the id lies in, when the caller can see it.
std::optional<Item> shareOf(Call& call) {
    auto placed = findVisible(call.db(), call.userId, call.form.integer("f_id"));
    // The id may be any visible item inside the share, not just its root. With folder 1200 shared
    // and 1300 below it, f_id 1300 yields 1200. A visible item outside any share has shareRoot 0
    // and is turned down.
    if (!placed || placed->shareRoot == 0) return std::nullopt;
    return loadItem(call.db(), placed->shareRoot);
}

Json::Value memberElement(const User& user) {
    Json::Value e(Json::objectValue);
    e["usr_id"] = std::to_string(user.id);
    e["usr_name"] = user.name;
    e["nickname"] = user.nickname;
    return e;
}

Json::Value members(Call& call) {
    Page page = readPage(call.form);
    auto root = shareOf(call);
    if (!root) return refusal(kNoSuchShare, "no such shared folder");
    auto ids = shareMembers(call.db(), root->id);
    Json::Value reply = success();
    reply["members"] = Json::Value(Json::arrayValue);
    // A member whose account is not found is left out of the list but still counted in "total",
    // which covers all pages.
    for (std::int64_t id : pageSlice(ids, page)) {
        if (auto user = findUserById(call.db(), id)) reply["members"].append(memberElement(*user));
    }
    // The owner is reported apart from the members, whichever page was asked for.
    if (auto owner = findUserById(call.db(), root->ownerId)) reply["owner"] = memberElement(*owner);
    reply["total"] = static_cast<Json::Int64>(ids.size());
    return reply;
}

Json::Value changeMember(Call& call, bool add) {
    auto root = shareOf(call);
    const std::string& account = call.form.text("member_account");
    if (!root) return refusal(kNoSuchShare, "no such shared folder");
    // Being able to see the share is not enough to change it: members pass shareOf and are stopped
    // here.
    if (root->ownerId != call.userId) return refusal(kNotOwner, "not the owner");
    auto user = findUserByName(call.db(), account);
    if (!user) return refusal(kNoSuchAccount, "no such account");
    // An owner naming their own account gets success with nothing changed, for adding and removing
    // alike, so this call never enters the owner as a member.
    if (user->id == call.userId) return success();
    if (add)
        addShareMember(call.db(), root->id, user->id);
    else
        removeShareMember(call.db(), root->id, user->id);
    return success();
}

Json::Value leave(Call& call) {
    auto root = shareOf(call);
    if (!root) return refusal(kNoSuchShare, "no such shared folder");
    // Leaving removes a member entry, which is no way out for the owner; cancelShare ends the
    // whole share.
    if (root->ownerId == call.userId) return refusal(kNotOwner, "the owner cancels the share instead");
    removeShareMember(call.db(), root->id, call.userId);
    return success();
}
}  // namespace

void addShareMemberRoutes(Router& router) {
    router.session("/share/members", members);
    router.session("/share/member/add", [](Call& call) { return changeMember(call, true); });
    router.session("/share/member/rm", [](Call& call) { return changeMember(call, false); });
    router.session("/share/member/exit", leave);
}

}  // namespace marlet::server
