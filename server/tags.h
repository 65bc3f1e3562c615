#pragma once
// Photo tags of a user and which photos carry them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marlet::server {

class Database;

// The pseudo-tag standing for photos that carry no tag.
constexpr std::int64_t kUntaggedId = -1;
constexpr size_t kMaxTagNameChars = 64;

struct Tag {
    std::int64_t id = 0;
    std::string name;
    std::int64_t created = 0;
};

// Newest first.
std::vector<Tag> userTags(Database& db, std::int64_t userId);
std::optional<Tag> findUserTag(Database& db, std::int64_t userId, std::int64_t tagId);
std::optional<std::int64_t> createTag(Database& db, std::int64_t userId, const std::string& name);
void deleteTag(Database& db, std::int64_t tagId);
std::set<std::int64_t> itemsWithTag(Database& db, std::int64_t tagId);
// Items carrying any of the user's tags.
std::set<std::int64_t> taggedItems(Database& db, std::int64_t userId);
std::vector<Tag> tagsOfItem(Database& db, std::int64_t userId, std::int64_t itemId);
void tagItem(Database& db, std::int64_t tagId, std::int64_t itemId);
void untagItem(Database& db, std::int64_t tagId, std::int64_t itemId);

}  // namespace marlet::server
