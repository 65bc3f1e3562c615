// The recycle bins: listing, deleting for good and (own bin only) restoring.

#include <thread>

#include "server/file_ops.h"
#include "server/listing.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"

namespace marlet::server {

namespace {
constexpr int kNotInBin = 2;

// Turns "a/b/c" into its three names. An empty path gives no names, a trailing slash adds none,
// and a double slash yields an empty name.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

Json::Value openBin(Call& call, Space space) {
    Page page = readPage(call.form);
    auto entries = binEntries(call.db(), call.userId, space);
    Json::Value reply = success();
    reply["files"] = Json::Value(Json::arrayValue);
    for (const Item& entry : pageSlice(entries, page)) {
        reply["files"].append(
            itemElement(call.db(), entry, splitPath(entry.trashPath), ElementOptions{0, space == Space::Shared}));
    }
    // Counts the whole bin, not just the page returned, so a client can work out how many pages
    // there are.
    reply["total"] = static_cast<Json::Int64>(entries.size());
    return reply;
}

// Emptying a large bin in one go would hold the database for long: the work goes in batches,
// and waiting requests get their turn between them.
constexpr std::int64_t kBinBatch = 100;

// The caller must hold call.lock, and holds it again on return. Other requests may have changed
// the database in between, so rows read earlier can be out of date.
void letOthersIn(Call& call) {
    call.lock.unlock();
    std::this_thread::yield();
    call.lock.lock();
}

// The picked entries are settled before anything is purged, so a refused request deletes nothing.
// purgeItems receives letOthersIn as a callback, so the lock may be released during the purge.
Json::Value deleteEntries(Call& call, Space space) {
    auto entries = pickBinEntries(call.db(), call.userId, space, call.form.integerList("f_ids[]"));
    if (!entries) return refusal(kNotInBin, "not in the recycle bin");
    purgeItems(call.db(), call.ctx.blobs(), *entries, [&] { letOthersIn(call); });
    return success();
}

Json::Value deleteAll(Call& call, Space space) {
    // Reads the first batch afresh each round instead of advancing an offset, as purged entries
    // have left the bin and others may have changed it meanwhile. 250 entries go as 100, 100 and
    // 50, and the next, empty read ends the loop. It relies on each purge removing its entries.
    for (auto entries = binEntries(call.db(), call.userId, space, kBinBatch); !entries.empty();
         entries = binEntries(call.db(), call.userId, space, kBinBatch)) {
        purgeItems(call.db(), call.ctx.blobs(), entries, [&] { letOthersIn(call); });
        letOthersIn(call);
    }
    return success();
}

// Always works on the user's own bin, and passes on the reply of restoreItems, unlike restoreAll.
Json::Value restore(Call& call) {
    auto entries = pickBinEntries(call.db(), call.userId, Space::Own, call.form.integerList("f_ids[]"));
    if (!entries) return refusal(kNotInBin, "not in the recycle bin");
    return restoreItems(call.db(), call.userId, *entries);
}

// Same batching as deleteAll, with the lock released only between batches. The loop ends once the
// bin reads empty, so it depends on restoreItems taking its entries out of the bin.
Json::Value restoreAll(Call& call) {
    for (auto entries = binEntries(call.db(), call.userId, Space::Own, kBinBatch); !entries.empty();
         entries = binEntries(call.db(), call.userId, Space::Own, kBinBatch)) {
        restoreItems(call.db(), call.userId, entries);
        letOthersIn(call);
    }
    return success();
}
}  // namespace

// Both bins share the same handlers and differ only in the Space passed in. The restoring handlers
// are fixed to Space::Own, so they are registered for the own bin alone.
void addTrashRoutes(Router& router) {
    router.session("/fm/trash", [](Call& call) { return openBin(call, Space::Own); });
    router.session("/fm/trash/del", [](Call& call) { return deleteEntries(call, Space::Own); });
    router.session("/fm/trash/delall", [](Call& call) { return deleteAll(call, Space::Own); });
    router.session("/fm/trash/resume", restore);
    router.session("/fm/trash/resumeall", restoreAll);
    router.session("/share/trash", [](Call& call) { return openBin(call, Space::Shared); });
    router.session("/share/trash/del", [](Call& call) { return deleteEntries(call, Space::Shared); });
    router.session("/share/trash/delall", [](Call& call) { return deleteAll(call, Space::Shared); });
}

}  // namespace marlet::server
