/*
 * Fills the store for the demo by calling the user, item and blob functions directly, without
 * going through HTTP requests. Contents go into the blob store first, and the item row then refers
 * to them by the returned name. Failures to hash, store or create an account are thrown as runtime
 * errors. It takes no lock itself, so the caller holds the database lock throughout.
 */
#include "server/demo_builder.h"

#include <limits>
#include <stdexcept>

#include "server/clock.h"
#include "server/context.h"
#include "server/items.h"
#include "server/users.h"

namespace marlet::server {

// Only references are kept, so the context must outlive the builder.
DemoBuilder::DemoBuilder(Context& ctx) : ctx_(ctx), db_(ctx.db()) {}

// The account starts with the configured quota; keepQuotaFree can raise it once its files exist.
std::int64_t DemoBuilder::account(const std::string& name, const std::string& password, const std::string& nickname) {
    auto hash = ctx_.passwords().hash(password);
    if (!hash) throw std::runtime_error("cannot hash a demo password");
    auto id = insertUser(db_, name, *hash, ctx_.settings().quotaBytes);
    if (!id) throw std::runtime_error("demo account exists");
    Statement st(db_, "UPDATE users SET nickname = ?, intro = ? WHERE id = ?");
    st.bind(1, nickname).bind(2, "Demo account of the stand-in service").bind(3, *id);
    st.run();
    return *id;
}

std::int64_t DemoBuilder::folder(std::int64_t owner, std::int64_t parent, const std::string& name) {
    Item item;
    item.ownerId = owner;
    item.parentId = parent;
    item.name = name;
    item.isDir = true;
    item.created = item.modified = nowSeconds();
    return insertItem(db_, item);
}

std::int64_t DemoBuilder::file(std::int64_t owner, std::int64_t parent, const std::string& name,
                               const std::string& contents, std::int64_t modified) {
    return fileOfBlob(owner, parent, name, blob(contents), static_cast<std::int64_t>(contents.size()), modified);
}

std::string DemoBuilder::blob(const std::string& contents) {
    auto stored = ctx_.blobs().storeBytes(contents);
    if (!stored) throw std::runtime_error("cannot store a demo file");
    return *stored;
}

std::string DemoBuilder::sparseBlob(std::int64_t size, const std::string& tail) {
    auto stored = ctx_.blobs().storeSparse(size, tail);
    if (!stored) throw std::runtime_error("cannot store a sparse demo file");
    return *stored;
}

// The size is recorded as given and not compared with the blob, so it must match what was stored.
// Several items may name the same blob.
std::int64_t DemoBuilder::fileOfBlob(std::int64_t owner, std::int64_t parent, const std::string& name,
                                     const std::string& blob, std::int64_t size, std::int64_t modified) {
    Item item;
    item.ownerId = owner;
    item.parentId = parent;
    item.name = name;
    item.created = item.modified = modified;
    item.blob = blob;
    item.size = size;
    return insertItem(db_, item);
}

// Counts what the owner holds at the time of the call, so it belongs after the last file. With a
// quota of 10 GiB and 5 GiB held, the new quota is 15 GiB. The comparison subtracts from the
// maximum because adding first could itself overflow.
void DemoBuilder::keepQuotaFree(std::int64_t owner) {
    std::int64_t quota = ctx_.settings().quotaBytes;
    std::int64_t held = spaceUsed(db_, owner);
    // Saturates, since the configured quota may be as large as the type allows.
    std::int64_t raised = quota > std::numeric_limits<std::int64_t>::max() - held
                              ? std::numeric_limits<std::int64_t>::max()
                              : quota + held;
    Statement st(db_, "UPDATE users SET quota = ? WHERE id = ?");
    st.bind(1, raised).bind(2, owner);
    st.run();
}

}  // namespace marlet::server
