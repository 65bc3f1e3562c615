#pragma once
// Changes to the item tree that span several rows: paste, move to a bin, restore, delete for good.

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "server/items.h"

namespace marlet::server {

class BlobStore;
class Database;
struct ServiceLimits;

enum class Space { Own, Shared };

// Copies or moves items into a folder; clashing names get a numbered suffix. Refused when it
// would exceed the destination owner's quota or item limit, or touch too many items at once.
Json::Value pasteItems(Database& db, const ServiceLimits& limits, std::int64_t userId,
                       const std::vector<std::int64_t>& ids, std::int64_t destinationId, bool cut, Space space);
// Moves items to the own bin, or to the share bin for items inside a shared folder.
Json::Value removeItems(Database& db, std::int64_t userId, const std::vector<std::int64_t>& ids, Space space);
// Puts own-bin entries back into their folders, recreating folders that are gone.
Json::Value restoreItems(Database& db, std::int64_t userId, const std::vector<Item>& entries);
// Deletes bin entries with everything below them, then their contents no other item uses. Works
// in bounded batches and calls `betweenBatches` between them (to let the database go for a while).
void purgeItems(Database& db, BlobStore& blobs, const std::vector<Item>& entries,
                const std::function<void()>& betweenBatches);

// Entries of the user's own bin, or of the share bins the user can see; newest first, at most
// `limit` of them (-1: all).
std::vector<Item> binEntries(Database& db, std::int64_t userId, Space space, std::int64_t limit = -1);
// The entries among `ids`; nothing when any id is not an entry of that bin.
std::optional<std::vector<Item>> pickBinEntries(Database& db, std::int64_t userId, Space space,
                                                const std::vector<std::int64_t>& ids);

}  // namespace marlet::server
