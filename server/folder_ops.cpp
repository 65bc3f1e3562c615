/*
 * Creates folders and collects items from whole subtrees, for the own and the shared space alike.
 * Both start from a folder the user can find and then work with that folder's owner, who may be
 * someone else inside a share. The name search is the general tree walk with a test on lowercased
 * names. A small date parser turns a day into the seconds that creation times are compared with.
 */
#include "server/folder_ops.h"

#include <algorithm>
#include <cstdio>

#include "server/clock.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/shares.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
std::string lowerAscii(std::string text) {
    // The lambda takes unsigned char because bytes of UTF-8 names above 127 can be negative as
    // plain char, for which std::tolower is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<Item> liveDescendants(Database& db, std::int64_t ownerId, std::int64_t folderId) {
    // Both halves require trashed = 0. A removed folder has the mark on its own row alone, so
    // stopping there is what hides everything below it. The owner matters just under parent id 1.
    // The folder itself is not in the result, and the rows come in no set order.
    Statement st(db,
                 "WITH RECURSIVE tree(id) AS ("
                 "SELECT id FROM items WHERE parent_id = ?1 AND (?1 != 1 OR owner_id = ?2) AND trashed = 0 "
                 "UNION ALL SELECT items.id FROM items JOIN tree ON items.parent_id = tree.id WHERE items.trashed = 0) "
                 "SELECT " MARLET_ITEM_COLUMNS " FROM items JOIN tree USING (id)");
    st.bind(1, folderId).bind(2, ownerId);
    std::vector<Item> out;
    while (st.step()) out.push_back(readItem(st));
    return out;
}
}  // namespace

Json::Value makeFolderIn(Database& db, std::int64_t maxItems, std::int64_t userId, std::int64_t parentId,
                         const std::string& name, bool sharedSpace) {
    switch (checkName(name)) {
        case NameProblem::Empty:
        case NameProblem::SpecialChars:
            return refusal(3, "name holds special characters");
        case NameProblem::TooLong:
            return refusal(4, "name longer than 256 characters");
        case NameProblem::None:
            break;
    }
    auto folder = findFolder(db, userId, parentId);
    // In the shared space the parent is either the top, where a new share starts, or a folder
    // inside a share.
    if (!folder || (sharedSpace && folder->id != kTopId && folder->shareRoot == 0)) return refusal(5, "no such folder");
    Transaction tx(db);
    if (nameTaken(db, folder->ownerId, folder->id, name)) return refusal(2, "name taken");
    // One more item is about to be added, so reaching the limit already refuses: with a limit of
    // 100, the owner may hold 99. In a share this counts the folder owner's items, not the
    // caller's.
    if (countOwnedItems(db, folder->ownerId) >= maxItems) return refusal(6, "item limit reached");
    std::int64_t now = nowSeconds();
    Item item;
    item.ownerId = folder->ownerId;
    item.parentId = folder->id;
    item.name = name;
    item.isDir = true;
    item.created = item.modified = now;
    std::int64_t id = insertItem(db, item);
    // Part of the same transaction, so a folder made at the shared top is not committed without
    // its share.
    if (sharedSpace && folder->id == kTopId) createShare(db, id, userId);
    tx.commit();
    Json::Value reply = success();
    reply["f_id"] = static_cast<Json::Int64>(id);
    return reply;
}

FoundItems findBelow(Database& db, std::int64_t userId, const std::vector<std::int64_t>& seeds, std::int64_t topOwner,
                     const ItemTest& wanted, bool includeSeeds) {
    // One walk over the tree: placing each entry on its own would cost a query per ancestor.
    // Only wanted items are kept and sorted, since a folder may hold many thousands.
    FoundItems found;
    for (std::int64_t seed : seeds) {
        // The top is no item that could be looked up; topOwner says whose root is meant.
        if (seed != kTopId) {
            auto placed = findVisible(db, userId, seed);
            if (!placed) continue;
            // The folders above the seed are recorded as well, since the walk below starts under
            // it and would not meet them.
            for (const auto& ancestor : placed->ancestors) found.addFolder(ancestor);
            found.addFolder(placed->item);
            if (includeSeeds && wanted(placed->item)) found.items.push_back(placed->item);
        }
        for (auto& item : liveDescendants(db, topOwner, seed)) {
            // Must come before the next line, which may move the item away.
            if (item.isDir) found.addFolder(item);
            if (wanted(item)) found.items.push_back(std::move(item));
        }
    }
    std::sort(found.items.begin(), found.items.end(), listingOrder);
    return found;
}

FoundItems searchBelow(Database& db, std::int64_t userId, const std::vector<std::int64_t>& seeds, std::int64_t topOwner,
                       const std::string& query, bool includeSeeds) {
    // Lowercased once here instead of for each item. An empty query matches all items.
    std::string needle = lowerAscii(query);
    auto matches = [&needle](const Item& item) {
        return needle.empty() || lowerAscii(item.name).find(needle) != std::string::npos;
    };
    return findBelow(db, userId, seeds, topOwner, matches, includeSeeds);
}

// %n stores how many characters were read and does not add to the count of 3. "2024-03-05x" reads
// 10 of 11 characters and is refused, while "2024-3-5" reads all 8 and passes, because the widths
// are upper bounds.
std::optional<std::int64_t> parseDay(const std::string& text) {
    if (text.empty()) return 0;
    int year = 0, month = 0, day = 0, consumed = 0;
    // NOLINTNEXTLINE(cert-err34-c): field widths bound every number and the whole text must be consumed
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &consumed) != 3 ||
        static_cast<size_t>(consumed) != text.size() || !isValidDate(year, month, day))
        return std::nullopt;
    return localSeconds(year, month, day, 0, 0);
}

}  // namespace marlet::server
