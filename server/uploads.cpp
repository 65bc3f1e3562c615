/*
 * Keeps the upload state in two tables. A row in uploads starts with just a name, a user and a
 * time; bindUpload gives it a target, touchUpload renews its time and finishUpload sets fid, where
 * 0 means unfinished. The table upload_intents holds announced sizes by user, folder and file
 * name, not by sname, so an announcement and its upload row must be dropped separately. No
 * function here opens a transaction; callers group the steps that belong together.
 */
#include "server/uploads.h"

#include "server/clock.h"
#include "server/codec.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
constexpr size_t kSnameBytes = 16;
}

std::optional<Upload> findUpload(Database& db, std::int64_t userId, const std::string& sname) {
    // Matching the user as well makes another user's sname look just like an unknown one.
    Statement st(db, "SELECT sname, user_id, parent_id, name, md5, fid FROM uploads WHERE sname = ? AND user_id = ?");
    st.bind(1, sname).bind(2, userId);
    if (!st.step()) return std::nullopt;
    // Fields are filled by position, so the SELECT list must keep the order of the members of
    // Upload.
    return Upload{st.text(0), st.integer(1), st.integer(2), st.text(3), st.text(4), st.integer(5)};
}

std::string startUpload(Database& db, std::int64_t userId) {
    std::string sname = randomHex(kSnameBytes);
    // The target columns and fid are not named here and take the table's defaults until bindUpload
    // and finishUpload write them.
    Statement st(db, "INSERT INTO uploads (sname, user_id, updated) VALUES (?, ?, ?)");
    st.bind(1, sname).bind(2, userId).bind(3, nowSeconds());
    st.run();
    return sname;
}

void bindUpload(Database& db, const Upload& upload) {
    // Neither fid nor user_id is written, so binding again to a new target changes neither the
    // owner nor the finished state. The time is renewed here, so postPiece calls touchUpload only
    // when the target stays the same.
    Statement st(db, "UPDATE uploads SET parent_id = ?, name = ?, md5 = ?, updated = ? WHERE sname = ?");
    st.bind(1, upload.parentId).bind(2, upload.name).bind(3, upload.md5).bind(4, nowSeconds()).bind(5, upload.sname);
    st.run();
}

void touchUpload(Database& db, const std::string& sname) {
    Statement st(db, "UPDATE uploads SET updated = ? WHERE sname = ?");
    st.bind(1, nowSeconds()).bind(2, sname);
    st.run();
}

void finishUpload(Database& db, const std::string& sname, std::int64_t fileId) {
    // The row stays after finishing: postPiece answers a repeated last piece from its fid, and
    // finishedUploadAfter reads the time written here as the moment of completion.
    Statement st(db, "UPDATE uploads SET fid = ?, updated = ? WHERE sname = ?");
    st.bind(1, fileId).bind(2, nowSeconds()).bind(3, sname);
    st.run();
}

void forgetUpload(Database& db, const std::string& sname) {
    Statement st(db, "DELETE FROM uploads WHERE sname = ?");
    st.bind(1, sname);
    st.run();
}

std::int64_t countUnfinishedUploads(Database& db, std::int64_t userId) {
    return queryInteger(db, "SELECT COUNT(*) FROM uploads WHERE user_id = ? AND fid = 0", userId).value_or(0);
}

std::vector<std::string> uploadsBoundTo(Database& db, std::int64_t userId, std::int64_t parentId,
                                        const std::string& name) {
    // Finished rows must stay out, because callers drop the partial files of the names returned
    // and may forget their rows.
    Statement st(db, "SELECT sname FROM uploads WHERE user_id = ? AND parent_id = ? AND name = ? AND fid = 0");
    st.bind(1, userId).bind(2, parentId).bind(3, name);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
}

bool isUnfinishedUpload(Database& db, const std::string& sname) {
    Statement st(db, "SELECT 1 FROM uploads WHERE sname = ? AND fid = 0");
    st.bind(1, sname);
    return st.step();
}

void announceSize(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name,
                  std::int64_t size) {
    Statement st(db,
                 "INSERT OR REPLACE INTO upload_intents (user_id, parent_id, name, size, announced) "
                 "VALUES (?, ?, ?, ?, ?)");
    // The time is set anew with each announcement, which puts off its removal by
    // forgetOldUploadRecords.
    st.bind(1, userId).bind(2, parentId).bind(3, name).bind(4, size).bind(5, nowSeconds());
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

std::int64_t countAnnouncements(Database& db, std::int64_t userId) {
    return queryInteger(db, "SELECT COUNT(*) FROM upload_intents WHERE user_id = ?", userId).value_or(0);
}

// Folder 1 stands for the top level of every user, so its owner cannot be looked up in items. If
// user 7 announces 100 bytes into folder 1 and 50 into folder 20 owned by user 9, user 7 is
// charged 100 and user 9 is charged 50. An announcement into a folder without an items row joins
// to a NULL owner and counts for nobody.
std::int64_t announcedBytes(Database& db, std::int64_t ownerId) {
    // Top-level targets belong to the announcing user; others to the folder's owner.
    return queryInteger(db,
                        "SELECT COALESCE(SUM(i.size), 0) FROM upload_intents i LEFT JOIN items f ON f.id = i.parent_id "
                        "WHERE (i.parent_id = 1 AND i.user_id = ?1) OR (i.parent_id != 1 AND f.owner_id = ?1)",
                        ownerId)
        .value_or(0);
}

// The name is compared with the upload row and the size with the stored item, so renaming the file
// does not hide it, while trashing it or moving it to another folder does. The time bound is
// strict: with `since` at 940, an upload finished at 940 does not match and one at 941 does.
bool finishedUploadAfter(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name,
                         std::int64_t size, std::int64_t since) {
    // The file may carry a numbered name when the folder held the name already.
    Statement st(db,
                 "SELECT 1 FROM uploads JOIN items ON items.id = uploads.fid WHERE uploads.user_id = ? AND "
                 "uploads.parent_id = ? AND uploads.name = ? AND items.size = ? AND uploads.updated > ? AND "
                 "items.trashed = 0 AND items.parent_id = uploads.parent_id");
    st.bind(1, userId).bind(2, parentId).bind(3, name).bind(4, size).bind(5, since);
    return st.step();
}

std::vector<std::string> staleUploads(Database& db, std::int64_t cutoff, std::int64_t limit) {
    // Only lists the names and deletes nothing. Without an ORDER BY, which rows come back is not
    // fixed when more than `limit` are stale.
    Statement st(db, "SELECT sname FROM uploads WHERE fid = 0 AND updated < ? LIMIT ?");
    st.bind(1, cutoff).bind(2, limit);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
}

std::int64_t forgetOldUploadRecords(Database& db, std::int64_t cutoff, std::int64_t limit) {
    // The subquery carries the LIMIT because SQLite accepts one directly on DELETE only when built
    // with that option. Each table gets the full limit, so a call with limit 100 can return up to
    // 200.
    Statement finished(db,
                       "DELETE FROM uploads WHERE rowid IN "
                       "(SELECT rowid FROM uploads WHERE fid != 0 AND updated < ? LIMIT ?)");
    finished.bind(1, cutoff).bind(2, limit);
    finished.run();
    // Read before the second DELETE runs, since that one replaces the change count.
    std::int64_t deleted = db.changes();
    Statement announced(db,
                        "DELETE FROM upload_intents WHERE rowid IN "
                        "(SELECT rowid FROM upload_intents WHERE announced < ? LIMIT ?)");
    announced.bind(1, cutoff).bind(2, limit);
    announced.run();
    return deleted + db.changes();
}

}  // namespace marlet::server
