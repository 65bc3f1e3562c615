/*
 * Keeps the tree of files and folders in the table items, where each row points to its parent and
 * top-level rows point to kTopId. Access is decided by findVisible, which climbs from an item to
 * the top and then checks ownership or share membership; findFolder builds on it. The functions
 * that list, count or test names take an owner and folder that the caller has already resolved,
 * and do no access check of their own. They share one filter for live children, so a listing, its
 * count and the name check agree on what is in a folder.
 */
#include "server/items.h"

#include <algorithm>

#include "server/names.h"
#include "server/sqlite.h"

namespace marlet::server {

// Reads 13 columns in the order of MARLET_ITEM_COLUMNS, starting at c, so a query may put columns
// of its own in front.
Item readItem(const Statement& st, int c) {
    Item item;
    item.id = st.integer(c);
    item.ownerId = st.integer(c + 1);
    item.parentId = st.integer(c + 2);
    item.name = st.text(c + 3);
    item.isDir = st.integer(c + 4) != 0;
    item.size = st.integer(c + 5);
    item.blob = st.text(c + 6);
    item.md5 = st.text(c + 7);
    item.created = st.integer(c + 8);
    item.modified = st.integer(c + 9);
    item.trashed = static_cast<TrashState>(st.integer(c + 10));
    item.trashShare = st.integer(c + 11);
    item.trashPath = st.text(c + 12);
    return item;
}

std::optional<Item> loadItem(Database& db, std::int64_t id) {
    // kTopId stands for the top of a space and not for an item, so it and all lower ids end here
    // without a query.
    if (id <= kTopId) return std::nullopt;
    Statement st(db, "SELECT " MARLET_ITEM_COLUMNS " FROM items WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return readItem(st);
}

bool isShareRoot(Database& db, std::int64_t id) {
    return queryInteger(db, "SELECT 1 FROM shares WHERE root_id = ?", id).has_value();
}

bool isShareMember(Database& db, std::int64_t shareRoot, std::int64_t userId) {
    Statement st(db, "SELECT 1 FROM share_members WHERE root_id = ? AND user_id = ?");
    st.bind(1, shareRoot).bind(2, userId);
    return st.step();
}

// Climbs parent by parent and gathers the ancestors, top first. Access is judged at the end, since
// the share that counts may be found anywhere on the way up.
std::optional<PlacedItem> findVisible(Database& db, std::int64_t userId, std::int64_t id) {
    auto item = loadItem(db, id);
    if (!item || item->trashed != TrashState::Live) return std::nullopt;
    PlacedItem placed{*item, {}, 0};
    // The item itself is tested before its ancestors, so that the nearest shared folder wins.
    if (isShareRoot(db, item->id)) placed.shareRoot = item->id;
    std::int64_t parent = item->parentId;
    // A depth limit guards against a damaged tree with a cycle.
    for (int depth = 0; parent != kTopId; ++depth) {
        auto ancestor = loadItem(db, parent);
        // Binning a folder leaves the rows below it as they are, so one ancestor that is not live
        // is enough to hide the item.
        if (!ancestor || ancestor->trashed != TrashState::Live || depth > 10000) return std::nullopt;
        if (placed.shareRoot == 0 && isShareRoot(db, ancestor->id)) placed.shareRoot = ancestor->id;
        parent = ancestor->parentId;
        placed.ancestors.insert(placed.ancestors.begin(), std::move(*ancestor));
    }
    if (item->ownerId == userId) return placed;
    // Membership counts for the nearest share alone. If folder 20 is shared inside shared folder
    // 10, a member of 10 who is not a member of 20 does not see what lies in 20.
    if (placed.shareRoot == 0 || !isShareMember(db, placed.shareRoot, userId)) return std::nullopt;
    // A member sees the share from its top down; the owner's folders above it stay private.
    auto top = std::find_if(placed.ancestors.begin(), placed.ancestors.end(),
                            [&](const Item& ancestor) { return ancestor.id == placed.shareRoot; });
    // Ancestors A, S, B with S shared become S, B. When the item is itself the shared folder, the
    // search finds nothing, top is the end, and the whole list is cleared.
    placed.ancestors.erase(placed.ancestors.begin(), top);
    return placed;
}

std::optional<Folder> findFolder(Database& db, std::int64_t userId, std::int64_t id) {
    if (id == kTopId) return Folder{kTopId, userId, {}, 0};
    auto placed = findVisible(db, userId, id);
    if (!placed || !placed->item.isDir) return std::nullopt;
    // The owner is the folder's, not the caller's: the two differ when a member reaches the folder
    // through a share.
    Folder folder{id, placed->item.ownerId, {}, placed->shareRoot};
    for (const auto& ancestor : placed->ancestors) folder.path.push_back(ancestor.name);
    folder.path.push_back(placed->item.name);
    return folder;
}

namespace {
// Top-level items hang below kTopId, which every owner shares; the owner tells them apart.
constexpr const char* kChildFilter = "parent_id = ?1 AND (?1 != 1 OR owner_id = ?2) AND trashed = 0";
}  // namespace

std::vector<Item> listChildren(Database& db, std::int64_t ownerId, std::int64_t folderId, std::int64_t cursor,
                               std::int64_t count) {
    std::string sql = std::string("SELECT " MARLET_ITEM_COLUMNS " FROM items WHERE ") + kChildFilter +
                      " ORDER BY is_dir DESC, name, id LIMIT ?3 OFFSET ?4";
    // The numbered parameters matter because the filter uses ?1 twice. The cursor is a count of
    // rows to skip, so cursor 20 with count 10 gives rows 21 to 30; the id in the sort order keeps
    // equal names in a fixed order between pages.
    Statement st(db, sql.c_str());
    st.bind(1, folderId).bind(2, ownerId).bind(3, count).bind(4, cursor);
    std::vector<Item> out;
    while (st.step()) out.push_back(readItem(st));
    return out;
}

std::int64_t countChildren(Database& db, std::int64_t ownerId, std::int64_t folderId) {
    std::string sql = std::string("SELECT COUNT(*) FROM items WHERE ") + kChildFilter;
    Statement st(db, sql.c_str());
    st.bind(1, folderId).bind(2, ownerId);
    // COUNT(*) yields one row even for an empty folder, so the result of step needs no check.
    st.step();
    return st.integer(0);
}

// Files and folders compete for the same names, since is_dir is not looked at. Entries in a bin do
// not hold their name.
bool nameTaken(Database& db, std::int64_t ownerId, std::int64_t folderId, const std::string& name) {
    std::string sql = std::string("SELECT 1 FROM items WHERE ") + kChildFilter + " AND name = ?3";
    Statement st(db, sql.c_str());
    st.bind(1, folderId).bind(2, ownerId).bind(3, name);
    return st.step();
}

std::string freeName(Database& db, std::int64_t ownerId, std::int64_t folderId, const std::string& name, bool isDir) {
    std::string candidate = name;
    // Each variant is built from the original name, not from the last candidate. If the name and
    // variants 1 and 2 are taken, variant 3 is returned.
    for (int attempt = 1; nameTaken(db, ownerId, folderId, candidate); ++attempt)
        candidate = numberedName(name, isDir, attempt);
    return candidate;
}

std::int64_t insertItem(Database& db, const Item& item) {
    Statement st(db,
                 "INSERT INTO items (owner_id, parent_id, name, is_dir, size, blob, md5, created, modified, uploaded) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, item.ownerId).bind(2, item.parentId).bind(3, item.name).bind(4, item.isDir ? 1 : 0).bind(5, item.size);
    // No blob is stored as NULL; MARLET_ITEM_COLUMNS turns it back into an empty string when read.
    if (item.blob.empty())
        st.bindNull(6);
    else
        st.bind(6, item.blob);
    st.bind(7, item.md5).bind(8, item.created).bind(9, item.modified).bind(10, item.uploaded ? 1 : 0);
    st.run();
    return db.lastInsertId();
}

// Files in a bin still count, as the query does not look at trashed. SUM over no rows is NULL,
// which COALESCE makes 0.
std::int64_t spaceUsed(Database& db, std::int64_t ownerId) {
    return queryInteger(db, "SELECT COALESCE(SUM(size), 0) FROM items WHERE owner_id = ? AND is_dir = 0", ownerId)
        .value_or(0);
}

std::int64_t countOwnedItems(Database& db, std::int64_t ownerId) {
    return queryInteger(db, "SELECT COUNT(*) FROM items WHERE owner_id = ?", ownerId).value_or(0);
}

// Skips ancestors above the shared folder, which are present when the owner asks. With ids 5, 8, 9
// and shareRoot 8, the names of 8 and 9 are returned. An item that is itself the shared folder
// gives an empty list, as it is not among its own ancestors.
std::vector<std::string> namesFromShareRoot(const PlacedItem& placed) {
    std::vector<std::string> names;
    bool inside = false;
    for (const auto& ancestor : placed.ancestors) {
        inside = inside || ancestor.id == placed.shareRoot;
        if (inside) names.push_back(ancestor.name);
    }
    return names;
}

// The starting row is taken whatever its trash state; the filter applies to what is below it.
// Recursion stops at a binned entry, so its children stay out as well. Sorting by depth puts each
// folder before its contents. Starting from id 1 would not descend, as that parent is shared by
// all owners.
std::vector<Item> subtree(Database& db, std::int64_t id) {
    Statement st(db,
                 "WITH RECURSIVE tree(id, depth) AS (SELECT ?1, 0 UNION ALL "
                 "SELECT items.id, tree.depth + 1 FROM items JOIN tree ON items.parent_id = tree.id "
                 "WHERE tree.id != 1 AND items.trashed = 0) "
                 "SELECT " MARLET_ITEM_COLUMNS " FROM items JOIN tree USING (id) ORDER BY tree.depth, items.id");
    st.bind(1, id);
    std::vector<Item> out;
    while (st.step()) out.push_back(readItem(st));
    return out;
}

std::string joinWithSlash(const std::vector<std::string>& names) {
    std::string out;
    // The slash goes in once out has text, so a, b, c gives a/b/c with none in front.
    for (const auto& name : names) out += (out.empty() ? "" : "/") + name;
    return out;
}

std::string joinPathNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += ',';
        out += '[' + name + ']';
    }
    return out;
}

}  // namespace marlet::server
