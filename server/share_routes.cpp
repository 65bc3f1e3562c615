// The shared space: listing, sharing and unsharing, and the file operations inside shares.

#include "server/file_ops.h"
#include "server/folder_ops.h"
#include "server/listing.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/shares.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Codes used by several handlers here; createShareOf adds 4 and 5 of its own.
constexpr int kNotOwner = 2;
constexpr int kNoSuchItem = 3;

std::vector<PlacedItem> visibleShares(Database& db, std::int64_t userId) {
    std::vector<PlacedItem> out;
    for (std::int64_t root : visibleShareRoots(db, userId)) {
        // A root that findVisible does not return is skipped instead of failing the whole list.
        if (auto placed = findVisible(db, userId, root)) {
            // Drops the folders above the shared one, which would otherwise travel on with the
            // item into the reply's construction.
            placed->ancestors.clear();
            out.push_back(std::move(*placed));
        }
    }
    return out;
}

Json::Value openShareFolder(Call& call) {
    Page page = readPage(call.form);
    std::int64_t id = call.form.integer("f_id");
    // The top of the shared space is no stored folder: its content is the list of share roots the
    // caller can see.
    if (id == kTopId)
        return pageOf(call.db(), visibleShares(call.db(), call.userId), page, "files", ElementOptions{kTopId, true});
    auto placed = findVisible(call.db(), call.userId, id);
    // The shareRoot test keeps this call to shared folders, as the caller's own unshared folders
    // are visible too but belong to no share.
    if (!placed || placed->shareRoot == 0 || !placed->item.isDir) return refusal(kNoSuchItem, "no such folder");
    auto names = namesFromShareRoot(*placed);
    // The children lie below this folder, so its own name ends the path handed on with each of
    // them.
    names.push_back(placed->item.name);
    // Children are counted and listed under the folder owner's id, not the caller's, since a
    // member browses someone else's items. The total is needed first, to work out the bounds of
    // the page.
    std::int64_t total = countChildren(call.db(), placed->item.ownerId, id);
    PageBounds bounds = pageBounds(page, total);
    Json::Value reply = success();
    reply["files"] = Json::Value(Json::arrayValue);
    for (const auto& item : listChildren(call.db(), placed->item.ownerId, id, bounds.first, bounds.count))
        reply["files"].append(itemElement(call.db(), item, names, ElementOptions{0, true}));
    reply["total"] = static_cast<Json::Int64>(total);
    return reply;
}

Json::Value createShareOf(Call& call) {
    std::int64_t id = call.form.integer("f_id");
    auto accounts = call.form.list("member_accounts[]");
    auto placed = findVisible(call.db(), call.userId, id);
    if (!placed || !placed->item.isDir) return refusal(kNoSuchItem, "no such folder");
    if (placed->item.ownerId != call.userId) return refusal(kNotOwner, "not the owner");
    // Shares do not nest downwards: with 1200 shared, a call for 1300 inside it is refused, while
    // a call for 1200 itself passes and can add further accounts.
    if (placed->shareRoot != 0 && placed->shareRoot != id) return refusal(4, "already inside a shared folder");
    // All accounts are resolved before anything is written, so one unknown name refuses the whole
    // call and leaves no half-filled share. The caller's own name is skipped silently.
    std::vector<std::int64_t> members;
    for (const auto& account : accounts) {
        auto user = findUserByName(call.db(), account);
        if (!user) return refusal(5, "no such account: " + account);
        if (user->id != call.userId) members.push_back(user->id);
    }
    // The share and its members are committed together. createShare comes first because
    // share_members rows refer to the row in shares.
    Transaction tx(call.db());
    createShare(call.db(), id, call.userId);
    for (std::int64_t member : members) addShareMember(call.db(), id, member);
    tx.commit();
    return success();
}

// Accepts any visible item inside the share and cancels the share as a whole, but only for the
// owner of its root.
Json::Value cancelShare(Call& call) {
    auto placed = findVisible(call.db(), call.userId, call.form.integer("f_id"));
    if (!placed || placed->shareRoot == 0) return refusal(kNoSuchItem, "no such shared folder");
    auto root = loadItem(call.db(), placed->shareRoot);
    if (!root || root->ownerId != call.userId) return refusal(kNotOwner, "not the owner");
    // Collects the names of the folders above the share root. For an item in Docs/Trip/Day1 with
    // Trip shared, the walk takes Docs and stops at Trip. If no ancestor is the share root, all
    // names are taken.
    std::vector<std::string> above;
    for (const auto& ancestor : placed->ancestors) {
        if (ancestor.id == placed->shareRoot) break;
        above.push_back(ancestor.name);
    }
    Transaction tx(call.db());
    removeShare(call.db(), placed->shareRoot, joinWithSlash(above));
    tx.commit();
    return success();
}

Json::Value shareMkdir(Call& call) {
    return makeFolderIn(call.db(), call.ctx.settings().limits.maxItemsPerUser, call.userId, call.form.integer("f_pid"),
                        call.form.text("f_name"), true);
}

// Serves both paste paths; the form's "iscut" value, not the path, decides between moving and
// copying.
Json::Value sharePaste(Call& call) {
    return pasteItems(call.db(), call.ctx.settings().limits, call.userId, call.form.integerList("f_ids[]"),
                      call.form.integer("f_pid"), call.form.boolean("iscut"), Space::Shared);
}

Json::Value shareRemove(Call& call) {
    return removeItems(call.db(), call.userId, call.form.integerList("f_ids[]"), Space::Shared);
}

Json::Value shareSearch(Call& call) {
    Page page = readPage(call.form);
    std::int64_t id = call.form.integer("f_pid");
    const std::string& query = call.form.text("query_param");
    // At the top the search starts from every share root the caller can see; otherwise it starts
    // from the one given folder, with that folder's owner in place of the caller.
    if (id == kTopId) {
        auto roots = visibleShareRoots(call.db(), call.userId);
        return pageOf(call.db(), searchBelow(call.db(), call.userId, roots, call.userId, query, true), page, "files",
                      ElementOptions{0, true});
    }
    auto placed = findVisible(call.db(), call.userId, id);
    // The same test as in openShareFolder, so a search cannot start in an unshared folder or at a
    // file.
    if (!placed || placed->shareRoot == 0 || !placed->item.isDir) return refusal(kNoSuchItem, "no such folder");
    return pageOf(call.db(), searchBelow(call.db(), call.userId, {id}, placed->item.ownerId, query), page, "files",
                  ElementOptions{0, true});
}
}  // namespace

void addShareRoutes(Router& router) {
    router.session("/share", openShareFolder);
    router.session("/share/create", createShareOf);
    router.session("/share/cancel", cancelShare);
    router.session("/share/mkdir", shareMkdir);
    router.session("/share/copypaste", sharePaste);
    router.session("/share/cutpaste", sharePaste);
    router.session("/share/rm", shareRemove);
    router.session("/share/search", shareSearch);
}

}  // namespace marlet::server
