#pragma once
// Bookkeeping of partial uploads: server-side names, announced sizes, finished files.

#include <cstdint>
#include <optional>
#include <string>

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
void finishUpload(Database& db, const std::string& sname, std::int64_t fileId);
void forgetUpload(Database& db, const std::string& sname);

// The size announced for a file name in a folder by the latest verify.
void announceSize(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name, std::int64_t size);
std::optional<std::int64_t> announcedSize(Database& db, std::int64_t userId, std::int64_t parentId,
                                          const std::string& name);
void forgetAnnouncement(Database& db, std::int64_t userId, std::int64_t parentId, const std::string& name);

// A live file in the folder that an upload made with this name and size, or that the user's
// upload of this name made under a numbered name.
bool holdsFinishedUpload(Database& db, std::int64_t userId, std::int64_t ownerId, std::int64_t parentId,
                         const std::string& name, std::int64_t size);

}  // namespace marlet::server
