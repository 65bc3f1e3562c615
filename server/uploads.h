#pragma once
// Bookkeeping of partial uploads: server-side names, announced sizes, finished files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::server {

class Database;

struct Upload {
    std::string sname;
    std::int64_t userId = 0;
    std::int64_t parentId = 0;  // 0 until the first piece names the target
    std::string name;
    std::string md5;
    std::int64_t fileId = 0;  // set once the upload became a file
};

std::optional<Upload> findUpload(Database& db, std::int64_t userId, const std::string& sname);
std::string startUpload(Database& db, std::int64_t userId);
void bindUpload(Database& db, const Upload& upload);
// Marks the upload as in use, so that the expiry of stale uploads passes it by.
void touchUpload(Database& db, const std::string& sname);
void finishUpload(Database& db, const std::string& sname, std::int64_t fileId);
void forgetUpload(Database& db, const std::string& sname);
std::int64_t countUnfinishedUploads(Database& db, std::int64_t userId);
// The user's unfinished uploads whose pieces go to this name in this folder.
std::vector<std::string> uploadsBoundTo(Database& db, std::int64_t userId, std::int64_t parentId,
                                        const std::string& name);
bool isUnfinishedUpload(Database& db, const std::string& sname);

// The size announced for a file name in a folder by the latest verify.
void announceSize(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name, std::int64_t size);
std::optional<std::int64_t> announcedSize(Database& db, std::int64_t userId, std::int64_t parentId,
                                          const std::string& name);
void forgetAnnouncement(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name);
std::int64_t countAnnouncements(Database& db, std::int64_t userId);
// Bytes announced for uploads into the owner's folders, by anyone: they count toward the quota
// until the upload finishes or expires, so that many announcements never add up past it.
std::int64_t announcedBytes(Database& db, std::int64_t ownerId);

// True when the user's own upload of this name and size into the folder finished after `since`
// and its file is still there: the client may have missed the answer of its last piece.
bool finishedUploadAfter(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name,
                         std::int64_t size, std::int64_t since);

// Up to `limit` unfinished uploads untouched since before `cutoff`.
std::vector<std::string> staleUploads(Database& db, std::int64_t cutoff, std::int64_t limit);
// Deletes up to `limit` finished upload rows and announcements older than `cutoff`; the number deleted.
std::int64_t forgetOldUploadRecords(Database& db, std::int64_t cutoff, std::int64_t limit);

}  // namespace marlet::server
