/*
 * Stores tags, each owned by one user, and the photo_tags pairs that link them to items. Queries
 * that return tags select id, name and creation time in that order and share one reader, while
 * queries that return items share another. Functions given a user id filter by owner; those given
 * only a tag id do not, so their callers check ownership first, for instance with findUserTag.
 */
#include "server/tags.h"

#include "server/clock.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
// Reads columns by position: each query passed here must select id, name, created in this order.
std::vector<Tag> readTags(Statement& st) {
    std::vector<Tag> out;
    while (st.step()) out.push_back(Tag{st.integer(0), st.text(1), st.integer(2)});
    return out;
}

std::set<std::int64_t> readIds(Statement& st) {
    std::set<std::int64_t> out;
    while (st.step()) out.insert(st.integer(0));
    return out;
}
}  // namespace

std::vector<Tag> userTags(Database& db, std::int64_t userId) {
    Statement st(db, "SELECT id, name, created FROM tags WHERE owner_id = ? ORDER BY created DESC, id DESC");
    st.bind(1, userId);
    return readTags(st);
}

// Another user's tag gives the same empty result as a tag that does not exist.
std::optional<Tag> findUserTag(Database& db, std::int64_t userId, std::int64_t tagId) {
    Statement st(db, "SELECT id, name, created FROM tags WHERE owner_id = ? AND id = ?");
    st.bind(1, userId).bind(2, tagId);
    auto tags = readTags(st);
    if (tags.empty()) return std::nullopt;
    return tags.front();
}

// Returns nothing when the user already has a tag of that name; different users may use the same
// name.
std::optional<std::int64_t> createTag(Database& db, std::int64_t userId, const std::string& name) {
    Statement exists(db, "SELECT 1 FROM tags WHERE owner_id = ? AND name = ?");
    exists.bind(1, userId).bind(2, name);
    if (exists.step()) return std::nullopt;
    Statement st(db, "INSERT INTO tags (owner_id, name, created) VALUES (?, ?, ?)");
    st.bind(1, userId).bind(2, name).bind(3, nowSeconds());
    st.run();
    // Read straight after the insert, because any later insert on this connection would change it.
    return db.lastInsertId();
}

// Deletes by id alone, whoever owns the tag; a missing id is no error.
void deleteTag(Database& db, std::int64_t tagId) {
    Statement st(db, "DELETE FROM tags WHERE id = ?");
    st.bind(1, tagId);
    st.run();
}

std::set<std::int64_t> itemsWithTag(Database& db, std::int64_t tagId) {
    Statement st(db, "SELECT item_id FROM photo_tags WHERE tag_id = ?");
    st.bind(1, tagId);
    return readIds(st);
}

// An item with three tags has three rows in the join; DISTINCT returns it once.
std::set<std::int64_t> taggedItems(Database& db, std::int64_t userId) {
    Statement st(db,
                 "SELECT DISTINCT item_id FROM photo_tags JOIN tags ON tags.id = photo_tags.tag_id WHERE owner_id = ?");
    st.bind(1, userId);
    return readIds(st);
}

// The owner filter keeps other users' tags on the same item out of the result.
std::vector<Tag> tagsOfItem(Database& db, std::int64_t userId, std::int64_t itemId) {
    Statement st(db,
                 "SELECT tags.id, tags.name, tags.created FROM tags JOIN photo_tags ON tags.id = photo_tags.tag_id "
                 "WHERE tags.owner_id = ? AND photo_tags.item_id = ? ORDER BY tags.created DESC, tags.id DESC");
    st.bind(1, userId).bind(2, itemId);
    return readTags(st);
}

// Neither the tag's nor the item's owner is checked here.
void tagItem(Database& db, std::int64_t tagId, std::int64_t itemId) {
    Statement st(db, "INSERT OR IGNORE INTO photo_tags (tag_id, item_id) VALUES (?, ?)");
    st.bind(1, tagId).bind(2, itemId);
    st.run();
}

void untagItem(Database& db, std::int64_t tagId, std::int64_t itemId) {
    Statement st(db, "DELETE FROM photo_tags WHERE tag_id = ? AND item_id = ?");
    st.bind(1, tagId).bind(2, itemId);
    st.run();
}

}  // namespace marlet::server
