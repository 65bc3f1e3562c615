#include "server/uploads.h"

#include "server/clock.h"
#include "server/codec.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
constexpr size_t kSnameBytes = 16;
}

std::optional<Upload> findUpload(Database& db, std::int64_t userId, const std::string& sname) {
    Statement st(db, "SELECT sname, user_id, parent_id, name, md5, fid FROM uploads WHERE sname = ? AND user_id = ?");
    st.bind(1, sname).bind(2, userId);
    if (!st.step()) return std::nullopt;
    return Upload{st.text(0), st.integer(1), st.integer(2), st.text(3), st.text(4), st.integer(5)};
}

std::string startUpload(Database& db, std::int64_t userId) {
    std::string sname = randomHex(kSnameBytes);
    Statement st(db, "INSERT INTO uploads (sname, user_id, updated) VALUES (?, ?, ?)");
    st.bind(1, sname).bind(2, userId).bind(3, nowSeconds());
    st.run();
    return sname;
}

void bindUpload(Database& db, const Upload& upload) {
    Statement st(db, "UPDATE uploads SET parent_id = ?, name = ?, md5 = ?, updated = ? WHERE sname = ?");
    st.bind(1, upload.parentId).bind(2, upload.name).bind(3, upload.md5).bind(4, nowSeconds()).bind(5, upload.sname);
    st.run();
}

void finishUpload(Database& db, const std::string& sname, std::int64_t fileId) {
    Statement st(db, "UPDATE uploads SET fid = ?, updated = ? WHERE sname = ?");
    st.bind(1, fileId).bind(2, nowSeconds()).bind(3, sname);
    st.run();
}

void forgetUpload(Database& db, const std::string& sname) {
    Statement st(db, "DELETE FROM uploads WHERE sname = ?");
    st.bind(1, sname);
    st.run();
}

void announceSize(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name,
                  std::int64_t size) {
    Statement st(db, "INSERT OR REPLACE INTO upload_intents (user_id, parent_id, name, size) VALUES (?, ?, ?, ?)");
    st.bind(1, userId).bind(2, parentId).bind(3, name).bind(4, size);
    st.run();
}

std::optional<std::int64_t> announcedSize(Database& db, std::int64_t userId, std::int64_t parentId,
                                          const std::string& name) {
    Statement st(db, "SELECT size FROM upload_intents WHERE user_id = ? AND parent_id = ? AND name = ?");
    st.bind(1, userId).bind(2, parentId).bind(3, name);
    if (!st.step()) return std::nullopt;
    return st.integer(0);
}

void forgetAnnouncement(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name) {
    Statement st(db, "DELETE FROM upload_intents WHERE user_id = ? AND parent_id = ? AND name = ?");
    st.bind(1, userId).bind(2, parentId).bind(3, name);
    st.run();
}

bool holdsFinishedUpload(Database& db, std::int64_t userId, std::int64_t ownerId, std::int64_t parentId,
                         const std::string& name, std::int64_t size) {
    Statement st(db,
                 "SELECT 1 FROM items WHERE parent_id = ?1 AND (?1 != 1 OR owner_id = ?2) AND trashed = 0 AND "
                 "is_dir = 0 AND uploaded = 1 AND name = ?3 AND size = ?4");
    st.bind(1, parentId).bind(2, ownerId).bind(3, name).bind(4, size);
    if (st.step()) return true;
    // A finished upload that got a numbered name because the folder held the name already.
    Statement renamed(db,
                      "SELECT 1 FROM uploads JOIN items ON items.id = uploads.fid WHERE uploads.user_id = ? AND "
                      "uploads.parent_id = ? AND uploads.name = ? AND items.size = ? AND items.trashed = 0 AND "
                      "items.parent_id = uploads.parent_id");
    renamed.bind(1, userId).bind(2, parentId).bind(3, name).bind(4, size);
    return renamed.step();
}

}  // namespace marlet::server
