#include "server/context.h"

#include "server/schema.h"

namespace marlet::server {

namespace {
std::filesystem::path prepared(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return dir / "marlet-server.sqlite";
}
}  // namespace

Context::Context(StoreSettings settings)
    : settings_(std::move(settings)), db_(prepared(settings_.dataDir).string()), blobs_(settings_.dataDir) {
    createSchema(db_);
}

}  // namespace marlet::server
