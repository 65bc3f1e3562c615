#pragma once
// Bounds that keep one hostile client from taking the server's memory, workers or accounts.

#include <cstdint>

namespace marlet::server {

struct ServiceLimits {
    // Connections: a request's headers must arrive whole within this many seconds.
    std::int64_t headerDeadlineSeconds = 10;
    // Request line and headers together may not exceed this many bytes.
    std::int64_t maxHeaderBytes = std::int64_t{64} * 1024;
    // Connections held open at once from one client address.
    std::int64_t connectionsPerAddress = 32;
    // Request bodies must announce their length and stay within it: an upload piece of up to 4 MiB
    // and the multipart form around it.
    std::int64_t maxRequestBytes = std::int64_t{4} * 1024 * 1024 + std::int64_t{64} * 1024;
    // Password hashes (64 MiB of memory each) computed at once.
    std::int64_t concurrentPasswordHashes = 2;
    // Failed sign-ins per account or address before each further one waits longer.
    std::int64_t freeSignInFailures = 5;
    // The longest such wait, in seconds: the real owner is never kept out for longer.
    std::int64_t maxSignInDelaySeconds = 60;
    // A session unused for this many seconds ends.
    std::int64_t sessionIdleSeconds = std::int64_t{7} * 24 * 3600;
    // Stored pictures above this size get no preview.
    std::int64_t maxThumbnailSourceBytes = std::int64_t{10} * 1024 * 1024;
    // Pixels x channels x bytes per channel a preview may decode.
    std::int64_t maxThumbnailDecodedBytes = std::int64_t{64} * 1024 * 1024;

    // What one account may hold or set going: uploads, items, list lengths.
    std::int64_t maxOpenUploads = 64;          // announced or unfinished uploads per user
    std::int64_t uploadExpirySeconds = 86400;  // unfinished uploads untouched this long are dropped
    std::int64_t verifyDoneSeconds = 600;      // verify reports an own finished upload this long
    std::int64_t maxItemsPerUser = 100000;     // files and folders, bins included
    std::int64_t maxCopyItems = 10000;         // items one copy or move may touch
    std::int64_t maxListItems = 1000;          // values of one list parameter
};

}  // namespace marlet::server
