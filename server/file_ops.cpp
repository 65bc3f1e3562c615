/*
 * Changes the item tree in the database: paste, move to a bin, restore and delete for good, plus
 * reading the bins. Paste and remove check all given ids before they open a transaction, so a
 * refusal leaves the tree as it was. Removal marks just the picked row and stores the names of the
 * folders above it; the rows below stay unmarked and are found through their parent ids. Restoring
 * and purging take entries of the kind pickBinEntries returns and rely on that stored path, the
 * one to rebuild missing folders, the other to tell ended shares where they were.
 */
#include "server/file_ops.h"

#include <algorithm>
#include <map>
#include <set>

#include "server/blobs.h"
#include "server/clock.h"
#include "server/context.h"
#include "server/reply.h"
#include "server/shares.h"
#include "server/sqlite.h"
#include "server/users.h"

namespace marlet::server {

namespace {
constexpr int kBadItem = 2;
constexpr int kRootItem = 5;
constexpr int kQuotaExceeded = 6;
constexpr int kNotOwner = 7;
constexpr int kTooManyItems = 8;

// True when `folderId` is `itemId` or lies below it.
bool isWithin(Database& db, std::int64_t folderId, std::int64_t itemId) {
    // Climbs from the folder towards the top. With 9 inside 7 inside 4, a test of folder 9 against
    // item 4 loads 9 and 7, then meets 4 and answers true. The top itself is not compared, so
    // callers must rule out kTopId as the item first, as pasteItems does.
    for (std::int64_t id = folderId; id != kTopId;) {
        if (id == itemId) return true;
        auto item = loadItem(db, id);
        if (!item) return false;
        id = item->parentId;
    }
    return false;
}

void setParentAndName(Database& db, std::int64_t id, std::int64_t parentId, const std::string& name) {
    Statement st(db, "UPDATE items SET parent_id = ?, name = ? WHERE id = ?");
    st.bind(1, parentId).bind(2, name).bind(3, id);
    st.run();
}

// Ownership is stored per row, so a new owner has to be written to the root and to all rows below
// it.
void setOwner(Database& db, std::int64_t rootId, std::int64_t ownerId) {
    for (const auto& item : subtree(db, rootId)) {
        Statement st(db, "UPDATE items SET owner_id = ? WHERE id = ?");
        st.bind(1, ownerId).bind(2, item.id);
        st.run();
    }
}

// Maps old ids to new ones while it inserts. Copying folder 10 with child 11 into folder 3 might
// create row 50 under 3; the child then finds 50 through copies.at(10). This needs subtree to list
// parents before their children, since at() throws for an unknown id. The blob name is carried
// over unchanged, so copies share contents, and the modification time is kept while the creation
// time becomes now.
void copySubtree(Database& db, std::int64_t rootId, const Folder& destination, const std::string& rootName) {
    std::map<std::int64_t, std::int64_t> copies;
    std::int64_t now = nowSeconds();
    for (auto item : subtree(db, rootId)) {
        bool isRoot = item.id == rootId;
        item.parentId = isRoot ? destination.id : copies.at(item.parentId);
        item.ownerId = destination.ownerId;
        if (isRoot) item.name = rootName;
        item.created = now;
        std::int64_t oldId = item.id;
        copies[oldId] = insertItem(db, item);
    }
}

// The names must run from the outermost folder inwards, because recreatePath walks the joined path
// down from the top.
std::vector<std::string> ancestorNames(const PlacedItem& placed) {
    std::vector<std::string> names;
    for (const auto& ancestor : placed.ancestors) names.push_back(ancestor.name);
    return names;
}

// The folder named by a bin entry's remembered path, made again where it is missing.
std::int64_t recreatePath(Database& db, std::int64_t ownerId, const std::string& path) {
    // For "a/b" with a live folder "a" of id 12 and no "b", the first round steps into 12 and the
    // second inserts "b" there. An empty path skips the loop and gives the top.
    std::int64_t parent = kTopId;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(start, end - start);
        start = end + 1;
        // The owner is compared under parent id 1 alone, where folders of different users meet;
        // further down the parent id is enough. Starting at the top and following live folders
        // keeps the walk out of trees that lie in a bin.
        Statement st(db,
                     "SELECT id FROM items WHERE parent_id = ?1 AND (?1 != 1 OR owner_id = ?2) AND trashed = 0 "
                     "AND is_dir = 1 AND name = ?3 ORDER BY id LIMIT 1");
        st.bind(1, parent).bind(2, ownerId).bind(3, name);
        if (st.step()) {
            parent = st.integer(0);
            continue;
        }
        Item folder;
        folder.ownerId = ownerId;
        folder.parentId = parent;
        // A live file may hold the name even though no folder does, so the new folder still needs
        // a free one.
        folder.name = freeName(db, ownerId, parent, name, true);
        folder.isDir = true;
        folder.created = folder.modified = nowSeconds();
        parent = insertItem(db, folder);
    }
    return parent;
}
}  // namespace

// Runs in two passes: the first checks the items and adds up what they cost the destination's
// owner, the second writes. A new refusal belongs in the first pass, before the transaction.
Json::Value pasteItems(Database& db, const ServiceLimits& limits, std::int64_t userId,
                       const std::vector<std::int64_t>& ids, std::int64_t destinationId, bool cut, Space space) {
    if (ids.empty()) return refusal(kBadItem, "no items given");
    if (std::find(ids.begin(), ids.end(), kTopId) != ids.end()) return refusal(kRootItem, "the root cannot be pasted");
    auto destination = findFolder(db, userId, destinationId);
    // In the shared space the destination has to lie in a share, so a paste beside the shares is
    // refused.
    if (!destination || (space == Space::Shared && destination->shareRoot == 0))
        return refusal(kBadItem, "no such destination folder");
    std::vector<PlacedItem> sources;
    std::int64_t incomingBytes = 0;
    std::int64_t incomingItems = 0;
    std::int64_t touchedItems = 0;
    // The set drops repeated ids, so an item given twice is pasted once, and items are handled in
    // ascending id order.
    for (std::int64_t id : std::set<std::int64_t>(ids.begin(), ids.end())) {
        auto placed = findVisible(db, userId, id);
        if (!placed) return refusal(kBadItem, "no such item");
        // A copy into its own subtree would copy what it has just made, again on every paste.
        if (isWithin(db, destination->id, id)) return refusal(kBadItem, "a folder cannot go into itself");
        bool changesOwner = placed->item.ownerId != destination->ownerId;
        // A shareRoot equal to the item's own id marks the shared folder itself, as opposed to
        // something inside it. Members may still copy it.
        if (cut && placed->shareRoot == id && placed->item.ownerId != userId)
            return refusal(kBadItem, "only the owner moves a shared folder");
        // A member may rearrange a share, but never take the owner's items out of it.
        if (cut && changesOwner && placed->item.ownerId != userId)
            return refusal(kNotOwner, "only the owner moves items out of a shared folder");
        // A move under the same owner rewrites one row however large the tree is. A copy or a
        // change of owner touches the whole tree: a folder of 40 rows counts as 40 touched and 40
        // incoming, against 1 and 0 for the plain move.
        if (cut && !changesOwner) {
            touchedItems += 1;
        } else {
            auto tree = subtree(db, id);
            for (const auto& item : tree) incomingBytes += item.size;
            incomingItems += static_cast<std::int64_t>(tree.size());
            touchedItems += static_cast<std::int64_t>(tree.size());
        }
        // Tested inside the loop, so a long list of large folders is refused before the remaining
        // trees are loaded.
        if (touchedItems > limits.maxCopyItems) return refusal(kTooManyItems, "too many items for one paste");
        sources.push_back(std::move(*placed));
    }
    // With a limit of 100 and 98 items owned, 2 incoming items pass and 3 are refused.
    if (incomingItems > limits.maxItemsPerUser - countOwnedItems(db, destination->ownerId))
        return refusal(kQuotaExceeded, "item limit reached");
    if (!quotaAllows(db, destination->ownerId, incomingBytes)) return refusal(kQuotaExceeded, "quota exceeded");

    Transaction tx(db);
    for (const auto& source : sources) {
        const Item& item = source.item;
        bool inPlace = item.parentId == destination->id && item.ownerId == destination->ownerId;
        // Without this skip, freeName would meet the item's own name in the folder and the item
        // would get a suffix for staying where it is. A copy in place goes on and does get a new
        // name.
        if (cut && inPlace) continue;
        // Chosen after the earlier sources are written, so two sources of the same name do not end
        // up with equal names in the destination.
        std::string name = freeName(db, destination->ownerId, destination->id, item.name, item.isDir);
        if (cut) {
            setParentAndName(db, item.id, destination->id, name);
            // Descendants follow the moved row through their parent ids, but their owner has to be
            // rewritten.
            if (item.ownerId != destination->ownerId) setOwner(db, item.id, destination->ownerId);
        } else {
            copySubtree(db, item.id, *destination, name);
        }
    }
    tx.commit();
    return success();
}

// Since checking ends before the first write, a folder and an item inside it can be given
// together; they become two separate bin entries.
Json::Value removeItems(Database& db, std::int64_t userId, const std::vector<std::int64_t>& ids, Space space) {
    if (ids.empty()) return refusal(kBadItem, "no items given");
    if (std::find(ids.begin(), ids.end(), kTopId) != ids.end()) return refusal(kRootItem, "the root cannot be removed");
    std::vector<PlacedItem> targets;
    for (std::int64_t id : std::set<std::int64_t>(ids.begin(), ids.end())) {
        auto placed = findVisible(db, userId, id);
        if (!placed) return refusal(kBadItem, "no such item");
        bool topOfShare = placed->shareRoot == id;
        if (topOfShare && space == Space::Shared) return refusal(kRootItem, "cancel the share instead");
        // A member gets the same answer here as for an id that does not exist, because a shared
        // folder belongs in its owner's own space.
        if (topOfShare && placed->item.ownerId != userId) return refusal(kBadItem, "no such item");
        targets.push_back(std::move(*placed));
    }
    Transaction tx(db);
    // One time for the whole call, so items removed together sort together in the bin.
    std::int64_t now = nowSeconds();
    for (const auto& target : targets) {
        // Items inside a share go to that share's bin, so every member can see them there.
        bool toShareBin = target.shareRoot != 0 && target.shareRoot != target.item.id;
        // Every member lists the share bin, so its entries remember only the path inside the share.
        std::vector<std::string> path = toShareBin ? namesFromShareRoot(target) : ancestorNames(target);
        // parent_id stays as it was, which lets restoreItems try the original folder before it
        // falls back to the path. The states are stored as the numbers 1 and 2 that binEntries
        // selects by.
        Statement st(db, "UPDATE items SET trashed = ?, trashed_at = ?, trash_share = ?, trash_path = ? WHERE id = ?");
        st.bind(1, static_cast<int>(toShareBin ? TrashState::ShareBin : TrashState::OwnBin))
            .bind(2, now)
            .bind(3, toShareBin ? target.shareRoot : 0)
            .bind(4, joinWithSlash(path))
            .bind(5, target.item.id);
        st.run();
    }
    tx.commit();
    return success();
}

// Rows are updated by id without looking at their owner or bin again, so the entries must already
// be picked from this user's own bin.
Json::Value restoreItems(Database& db, std::int64_t userId, const std::vector<Item>& entries) {
    Transaction tx(db);
    for (const auto& entry : entries) {
        auto folder = findFolder(db, userId, entry.parentId);
        // The remembered parent counts only while the user can find it and owns it. Otherwise the
        // folders are looked up by name, and created where missing, in the user's own space.
        std::int64_t parent =
            folder && folder->ownerId == userId ? folder->id : recreatePath(db, userId, entry.trashPath);
        // The old name may have been taken since the item was removed.
        std::string name = freeName(db, userId, parent, entry.name, entry.isDir);
        // The bin columns are cleared together, so no old share or path stays on a live row.
        Statement st(db,
                     "UPDATE items SET trashed = 0, trashed_at = 0, trash_share = 0, trash_path = '', parent_id = ?, "
                     "name = ? WHERE id = ?");
        st.bind(1, parent).bind(2, name).bind(3, entry.id);
        st.run();
    }
    tx.commit();
    return success();
}

namespace {
constexpr size_t kPurgeBatch = 500;

// Copies share contents, so a file goes only with its last item.
void removeUnusedBlobs(Database& db, BlobStore& blobs, const std::set<std::string>& names) {
    for (const auto& blob : names) {
        // Rows in a bin count as users of the contents too, since they can still be restored.
        Statement st(db, "SELECT 1 FROM items WHERE blob = ? LIMIT 1");
        st.bind(1, blob);
        if (!st.step()) blobs.removeBlob(blob);
    }
}

// A row that is gone gives false, just like a live one, so the purge stops in both cases.
bool inABin(Database& db, std::int64_t id) {
    auto item = loadItem(db, id);
    return item && item->trashed != TrashState::Live;
}
}  // namespace

// Loads an entry's tree once, then deletes it in batches with a transaction for each. No
// transaction is open while betweenBatches runs, so other requests can change the database in
// between.
void purgeItems(Database& db, BlobStore& blobs, const std::vector<Item>& entries,
                const std::function<void()>& betweenBatches) {
    bool first = true;
    for (const auto& entry : entries) {
        auto tree = subtree(db, entry.id);
        // Paths of the folders going away, for the bins of shares among them.
        std::map<std::int64_t, std::string> parentPaths;
        std::map<std::int64_t, std::string> paths;
        for (const auto& item : tree) {
            // An entry "b" removed from "a" has the parent path "a" and the path "a/b"; its child
            // "c" then gets the parent path "a/b". The lookup works because parents come before
            // children in the tree.
            std::string parentPath = item.id == entry.id ? entry.trashPath : paths[item.parentId];
            paths[item.id] = parentPath.empty() ? item.name : parentPath + "/" + item.name;
            parentPaths[item.id] = parentPath;
        }
        // Deepest first, so that whatever a pause leaves behind is still one tree in the bin.
        for (size_t end = tree.size(); end > 0;) {
            // The flag spans all entries, so the pause also falls between two entries and not just
            // inside a large one. The break leaves this entry and goes on with the next.
            if (!first) {
                betweenBatches();
                // Restored (or purged) by another request in the pause.
                if (!inABin(db, entry.id)) break;
            }
            first = false;
            // A tree of 1200 rows goes as 700 to 1199, then 200 to 699, then 0 to 199. The entry's
            // own row is at index 0 and so goes last.
            size_t begin = end > kPurgeBatch ? end - kPurgeBatch : 0;
            std::set<std::string> blobNames;
            Transaction tx(db);
            // Compares before it decrements, so the body sees end - 1 down to begin, and the
            // unsigned index causes no trouble when begin is 0.
            for (size_t i = end; i-- > begin;) {
                const Item& item = tree[i];
                if (isShareRoot(db, item.id)) removeShare(db, item.id, parentPaths[item.id]);
                if (!item.blob.empty()) blobNames.insert(item.blob);
                Statement st(db, "DELETE FROM items WHERE id = ?");
                st.bind(1, item.id);
                st.run();
            }
            tx.commit();
            // Runs after the commit, so the deleted rows no longer count as users. Were it done
            // earlier, a failed commit would leave items whose contents are gone.
            removeUnusedBlobs(db, blobs, blobNames);
            end = begin;
        }
    }
}

namespace {
// The shared folders whose bins the user sees, as a JSON array for json_each().
std::string visibleShareBins(Database& db, std::int64_t userId) {
    // One bound text carries a list of any length into the SQL. Roots 4 and 9 give "[4,9]"; no
    // roots give "[]", which matches no row. The comma depends on the length, which is 1 while
    // only the bracket is there.
    std::string roots = "[";
    for (std::int64_t root : visibleShareRoots(db, userId)) {
        if (!findVisible(db, userId, root)) continue;
        roots += (roots.size() > 1 ? "," : "") + std::to_string(root);
    }
    return roots + "]";
}
}  // namespace

std::vector<Item> binEntries(Database& db, std::int64_t userId, Space space, std::int64_t limit) {
    std::vector<Item> out;
    if (space == Space::Own) {
        // Items removed in one call share a time, so the id settles their order. SQLite reads a
        // negative LIMIT as no limit.
        Statement st(db, "SELECT " MARLET_ITEM_COLUMNS
                         " FROM items WHERE owner_id = ? AND trashed = 1 ORDER BY trashed_at DESC, id DESC LIMIT ?");
        st.bind(1, userId).bind(2, limit);
        while (st.step()) out.push_back(readItem(st));
        return out;
    }
    Statement st(db, "SELECT " MARLET_ITEM_COLUMNS
                     " FROM items WHERE trashed = 2 AND trash_share IN (SELECT value FROM json_each(?)) "
                     "ORDER BY trashed_at DESC, id DESC LIMIT ?");
    st.bind(1, visibleShareBins(db, userId)).bind(2, limit);
    while (st.step()) out.push_back(readItem(st));
    return out;
}

// All or nothing: one id outside the bin rejects the whole request, so callers do not act on part
// of a selection. Repeated ids are picked once.
std::optional<std::vector<Item>> pickBinEntries(Database& db, std::int64_t userId, Space space,
                                                const std::vector<std::int64_t>& ids) {
    std::string shareBins = space == Space::Shared ? visibleShareBins(db, userId) : "";
    std::vector<Item> picked;
    for (std::int64_t id : std::set<std::int64_t>(ids.begin(), ids.end())) {
        auto item = loadItem(db, id);
        bool inBin = item && (space == Space::Own ? item->trashed == TrashState::OwnBin && item->ownerId == userId
                                                  : item->trashed == TrashState::ShareBin);
        if (inBin && space == Space::Shared) {
            // The list of visible bins is built once above and tested here for each item, which
            // avoids looking up the shares again.
            Statement st(db, "SELECT 1 FROM json_each(?) WHERE value = ?");
            st.bind(1, shareBins).bind(2, item->trashShare);
            inBin = st.step();
        }
        if (!inBin) return std::nullopt;
        picked.push_back(std::move(*item));
    }
    return picked;
}

}  // namespace marlet::server
