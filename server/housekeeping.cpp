#include "server/housekeeping.h"

#include <algorithm>
#include <chrono>

#include "server/clock.h"
#include "server/context.h"
#include "server/uploads.h"

namespace marlet::server {

namespace {
constexpr std::int64_t kBatchRows = 200;

bool isReferencedBlob(Database& db, const std::string& blob) {
    Statement st(db, "SELECT 1 FROM items WHERE blob = ? LIMIT 1");
    st.bind(1, blob);
    return st.step();
}

// One batch of expiry; false when nothing was left to do.
bool expireBatch(Context& ctx, std::int64_t cutoff) {
    std::lock_guard lock(ctx.dbMutex());
    Database& db = ctx.db();
    std::int64_t removed = 0;
    for (const auto& sname : staleUploads(db, cutoff, kBatchRows)) {
        // A piece being written right now has just touched its upload; it is not stale.
        if (ctx.busyUploads().count(sname)) continue;
        ctx.blobs().dropPartial(sname);
        forgetUpload(db, sname);
        ++removed;
    }
    removed += forgetOldUploadRecords(db, cutoff, kBatchRows);
    return removed > 0;
}

std::chrono::seconds expiryInterval(const StoreSettings& settings) {
    // Often enough that nothing outlives its period by much, rarely enough to cost nothing.
    return std::chrono::seconds(std::clamp<std::int64_t>(settings.limits.uploadExpirySeconds / 4, 1, 60));
}
}  // namespace

void collectOrphanFiles(Context& ctx) {
    std::lock_guard lock(ctx.dbMutex());
    Database& db = ctx.db();
    ctx.blobs().collectOrphans([&](const std::string& blob) { return isReferencedBlob(db, blob); },
                               [&](const std::string& sname) { return isUnfinishedUpload(db, sname); });
}

void expireStaleUploads(Context& ctx) {
    std::int64_t cutoff = nowSeconds() - ctx.settings().limits.uploadExpirySeconds;
    while (expireBatch(ctx, cutoff)) {}
}

UploadExpiry::UploadExpiry(Context& ctx)
    : thread_([this, &ctx](std::stop_token stop) {
          auto interval = expiryInterval(ctx.settings());
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, stop, interval, [&stop] { return stop.stop_requested(); })) {
              lock.unlock();
              try {
                  expireStaleUploads(ctx);
              } catch (const std::exception&) {
                  // A failed round leaves its rows for the next one.
              }
              lock.lock();
          }
      }) {}

}  // namespace marlet::server
