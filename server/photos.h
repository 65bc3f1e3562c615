#pragma once
// The user's photos: every live picture file of the own space, grouped by modification month.

#include <cstdint>
#include <string>

#include "server/listing.h"

namespace marlet::server {

class Database;

// Newest first.
FoundItems userPhotos(Database& db, std::int64_t userId);
// "[2013,5,6],[2012,12]": years newest first, each with its months in ascending order.
std::string timelineText(const FoundItems& photos);
FoundItems photosOfMonth(FoundItems photos, int year, int month);

}  // namespace marlet::server
