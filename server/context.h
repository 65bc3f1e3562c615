#pragma once
// What every request handler works on: the database, its lock, the stored file contents.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "server/blobs.h"
#include "server/sqlite.h"

namespace marlet::server {

constexpr std::int64_t kDefaultQuotaBytes = 10LL * 1024 * 1024 * 1024;

struct StoreSettings {
    std::filesystem::path dataDir;
    std::int64_t quotaBytes = kDefaultQuotaBytes;
    // Cheapest password hashing: only for test runs that register many accounts.
    bool fastPasswordHash = false;

    // What one account may hold or set going: uploads, items, list lengths.
    std::int64_t maxOpenUploads = 64;          // announced or unfinished uploads per user
    std::int64_t uploadExpirySeconds = 86400;  // unfinished uploads untouched this long are dropped
    std::int64_t verifyDoneSeconds = 600;      // verify reports an own finished upload this long
    std::int64_t maxItemsPerUser = 100000;     // files and folders, bins included
    std::int64_t maxCopyItems = 10000;         // items one copy or move may touch
    std::int64_t maxListItems = 1000;          // values of one list parameter
};

class Context {
public:
    explicit Context(StoreSettings settings);

    const StoreSettings& settings() const { return settings_; }
    Database& db() { return db_; }
    // One connection serves every thread; handlers hold this lock while they use it.
    std::mutex& dbMutex() { return mutex_; }
    BlobStore& blobs() { return blobs_; }
    // Uploads whose piece is being written right now; guarded by dbMutex().
    std::set<std::string>& busyUploads() { return busyUploads_; }

private:
    StoreSettings settings_;
    Database db_;
    std::mutex mutex_;
    BlobStore blobs_;
    std::set<std::string> busyUploads_;
};

}  // namespace marlet::server
