#pragma once
// What every request handler works on: the database, its lock, the stored file contents.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "server/blobs.h"
#include "server/limits.h"
#include "server/passwords.h"
#include "server/sign_in_throttle.h"
#include "server/sqlite.h"
#include "server/thumbnails.h"

namespace marlet::server {

constexpr std::int64_t kDefaultQuotaBytes = 10LL * 1024 * 1024 * 1024;

struct StoreSettings {
    std::filesystem::path dataDir;
    std::int64_t quotaBytes = kDefaultQuotaBytes;
    // Cheapest password hashing: only for test runs that register many accounts.
    bool fastPasswordHash = false;
    ServiceLimits limits;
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
    PasswordHasher& passwords() { return passwords_; }
    SignInThrottle& signIns() { return signIns_; }
    Thumbnailer& thumbnails() { return thumbnails_; }

private:
    StoreSettings settings_;
    Database db_;
    std::mutex mutex_;
    BlobStore blobs_;
    std::set<std::string> busyUploads_;
    PasswordHasher passwords_;
    SignInThrottle signIns_;
    Thumbnailer thumbnails_;
};

}  // namespace marlet::server
