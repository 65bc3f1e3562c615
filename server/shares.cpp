/*
 * Keeps the shares and share_members tables: one ties a shared folder to its owner, the other ties
 * it to the users it is shared with. Both are keyed by the folder's item id, so a share has no id
 * of its own. The functions hold no state and run their SQL on the connection passed in. They
 * check no permissions; canSeeShare answers that question for callers.
 */
#include "server/shares.h"

#include "server/clock.h"
#include "server/sqlite.h"

namespace marlet::server {

// With OR IGNORE, a row that breaks a uniqueness constraint is skipped without an error, so the
// existing share keeps its owner and creation time.
void createShare(Database& db, std::int64_t rootId, std::int64_t ownerId) {
    Statement st(db, "INSERT OR IGNORE INTO shares (root_id, owner_id, created) VALUES (?, ?, ?)");
    st.bind(1, rootId).bind(2, ownerId).bind(3, nowSeconds());
    st.run();
}

void removeShare(Database& db, std::int64_t rootId, const std::string& parentPath) {
    // Entries of the share bin would be stranded without a share: the owner's bin takes them.
    Statement entries(db,
                      "UPDATE items SET trashed = 1, trash_share = 0, "
                      "trash_path = CASE WHEN ?2 = '' THEN trash_path ELSE ?2 || '/' || trash_path END "
                      "WHERE trashed = 2 AND trash_share = ?1");
    // With parentPath "a/b", an entry remembered as "Trip/x.jpg" becomes "a/b/Trip/x.jpg". This
    // update comes before the delete, so no entry points at a share that is already gone.
    entries.bind(1, rootId).bind(2, parentPath);
    entries.run();
    Statement st(db, "DELETE FROM shares WHERE root_id = ?");
    st.bind(1, rootId);
    st.run();
}

// Membership is tested with EXISTS rather than a join, so a folder with five members is still
// listed once. The item id settles the order of equal names.
std::vector<std::int64_t> visibleShareRoots(Database& db, std::int64_t userId) {
    Statement st(db,
                 "SELECT shares.root_id FROM shares JOIN items ON items.id = shares.root_id "
                 "WHERE items.trashed = 0 AND (shares.owner_id = ?1 OR EXISTS (SELECT 1 FROM share_members m "
                 "WHERE m.root_id = shares.root_id AND m.user_id = ?1)) ORDER BY items.name, items.id");
    st.bind(1, userId);
    std::vector<std::int64_t> out;
    while (st.step()) out.push_back(st.integer(0));
    return out;
}

// Unlike visibleShareRoots, this does not look at the folder's trashed state: a share whose folder
// lies in a bin still counts as seen by its owner and members.
bool canSeeShare(Database& db, std::int64_t userId, std::int64_t rootId) {
    Statement st(db,
                 "SELECT 1 FROM shares WHERE root_id = ?1 AND (owner_id = ?2 OR EXISTS (SELECT 1 FROM share_members m "
                 "WHERE m.root_id = ?1 AND m.user_id = ?2))");
    st.bind(1, rootId).bind(2, userId);
    return st.step();
}

void addShareMember(Database& db, std::int64_t rootId, std::int64_t userId) {
    Statement st(db, "INSERT OR IGNORE INTO share_members (root_id, user_id) VALUES (?, ?)");
    st.bind(1, rootId).bind(2, userId);
    st.run();
}

// Removing a user who is not a member matches no row and is no error.
void removeShareMember(Database& db, std::int64_t rootId, std::int64_t userId) {
    Statement st(db, "DELETE FROM share_members WHERE root_id = ? AND user_id = ?");
    st.bind(1, rootId).bind(2, userId);
    st.run();
}

// The owner appears here only if they also have a member row.
std::vector<std::int64_t> shareMembers(Database& db, std::int64_t rootId) {
    Statement st(db, "SELECT user_id FROM share_members WHERE root_id = ? ORDER BY user_id");
    st.bind(1, rootId);
    std::vector<std::int64_t> out;
    while (st.step()) out.push_back(st.integer(0));
    return out;
}

}  // namespace marlet::server
