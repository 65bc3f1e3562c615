#pragma once
// Folder work shared by the own and the shared space.

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/items.h"
#include "server/listing.h"

namespace marlet::server {

class Database;

// Creates a folder; in the shared space, a folder made at the top becomes a new share. Refused
// when the folder's owner holds `maxItems` items already.
Json::Value makeFolderIn(Database& db, std::int64_t maxItems, std::int64_t userId, std::int64_t parentId,
                         const std::string& name, bool sharedSpace);
using ItemTest = std::function<bool(const Item&)>;
// Live items below the seed folders (kTopId: the top owner's root) that pass `wanted`, in listing
// order. `includeSeeds` also offers the seed folders themselves. Seeds the caller cannot see are
// passed over; everything below a visible seed is visible.
FoundItems findBelow(Database& db, std::int64_t userId, const std::vector<std::int64_t>& seeds, std::int64_t topOwner,
                     const ItemTest& wanted, bool includeSeeds = false);
// findBelow for the items whose names contain `query`, ignoring ASCII case.
FoundItems searchBelow(Database& db, std::int64_t userId, const std::vector<std::int64_t>& seeds, std::int64_t topOwner,
                       const std::string& query, bool includeSeeds = false);
// Start of a local day "YYYY-MM-DD" in seconds; 0 for an empty text; nothing when malformed.
std::optional<std::int64_t> parseDay(const std::string& text);

}  // namespace marlet::server
