#pragma once
// Work no request asks for: clean-up after a crash at start-up, and the expiry of stale uploads.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace marlet::server {

class Context;

// Removes stored, partial and thumbnail files that no row refers to (see BlobStore::collectOrphans).
// Runs before the server answers anything.
void collectOrphanFiles(Context& ctx);
// Drops unfinished uploads untouched for the expiry period (with their partial files), and
// finished upload rows and announcements as old. Takes the database lock for one bounded batch
// at a time, so requests wait at most for one batch.
void expireStaleUploads(Context& ctx);

// Runs expireStaleUploads now and then until destroyed.
class UploadExpiry {
public:
    explicit UploadExpiry(Context& ctx);
    UploadExpiry(const UploadExpiry&) = delete;
    UploadExpiry& operator=(const UploadExpiry&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;  // last: stops and joins before the members it uses go
};

}  // namespace marlet::server
