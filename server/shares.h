#pragma once
// Shared folders: which folders are shared, and with whom.

#include <cstdint>
#include <string>
#include <vector>

namespace marlet::server {

class Database;

void createShare(Database& db, std::int64_t rootId, std::int64_t ownerId);
// Ends a share. Its bin entries go to the owner's bin; their remembered paths, which start at
// the shared folder, are put below `parentPath` ("a/b": the owner's folders above it).
void removeShare(Database& db, std::int64_t rootId, const std::string& parentPath);
// Live shared folders the user owns or is a member of, by name.
std::vector<std::int64_t> visibleShareRoots(Database& db, std::int64_t userId);
bool canSeeShare(Database& db, std::int64_t userId, std::int64_t rootId);
void addShareMember(Database& db, std::int64_t rootId, std::int64_t userId);
void removeShareMember(Database& db, std::int64_t rootId, std::int64_t userId);
std::vector<std::int64_t> shareMembers(Database& db, std::int64_t rootId);

}  // namespace marlet::server
