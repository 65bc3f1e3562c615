/*
 * Sets up the state that request handlers share and creates the database schema.
 */
#include "server/context.h"

#include "server/schema.h"

namespace marlet::server {

namespace {
// SQLite creates a missing file but not its directory.
std::filesystem::path prepared(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return dir / "marlet-server.sqlite";
}
}  // namespace

// Members initialise in header order: settings_ first, since the argument is moved from, and
// blobs_ before thumbnails_, which receives it.
Context::Context(StoreSettings settings)
    : settings_(std::move(settings)),
      db_(prepared(settings_.dataDir).string()),
      blobs_(settings_.dataDir),
      passwords_(settings_.fastPasswordHash ? HashCost::Minimal : HashCost::Interactive,
                 settings_.limits.concurrentPasswordHashes),
      signIns_(settings_.limits.freeSignInFailures, std::chrono::seconds(settings_.limits.maxSignInDelaySeconds)),
      thumbnails_(blobs_, {settings_.limits.maxThumbnailSourceBytes, settings_.limits.maxThumbnailDecodedBytes}) {
    createSchema(db_);
}

}  // namespace marlet::server
