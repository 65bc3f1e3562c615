/*
 * Turns items into the JSON elements the client reads and cuts ordered lists into pages. A page
 * request goes from readPage to pageSlice, which relies on pageBounds, so elements are built only
 * for the entries on the page. Both pageOf overloads send the full list size as total beside that
 * slice. They differ in where ancestor names come from: stored with each PlacedItem, or rebuilt by
 * FoundItems from its folder map. Lists must arrive sorted, since paging does not order them.
 */
#include "server/listing.h"

#include <algorithm>

#include "server/clock.h"
#include "server/form.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/users.h"

namespace marlet::server {

// The form's offset field is the number of entries wanted, not a position. A count of 0 is
// accepted and gives an empty page; 501 is refused.
Page readPage(const Form& form) {
    Page page{form.integer("cursor"), form.integer("offset")};
    if (page.cursor < 0 || page.count < 0 || page.count > kMaxPageSize)
        throw BadRequest("cursor or offset out of range");
    return page;
}

// Clamping the start first keeps size - first from going negative. With size 10, cursor 8 and
// count 5 give first 8 and count 2; cursor 20 gives first 10 and count 0.
PageBounds pageBounds(const Page& page, std::int64_t size) {
    std::int64_t first = std::clamp<std::int64_t>(page.cursor, 0, size);
    return {first, std::clamp<std::int64_t>(page.count, 0, size - first)};
}

std::string thumbnailAddress(const Item& item) {
    if (item.isDir || !isImageName(item.name)) return "";
    // The client names its cached copy after the last piece, so that piece is the item's name.
    return "/thumb/" + std::to_string(item.id) + "/" + item.name;
}

Json::Value itemElement(Database& db, const Item& item, const std::vector<std::string>& ancestorNames,
                        const ElementOptions& options) {
    Json::Value e(Json::objectValue);
    e["f_id"] = static_cast<Json::Int64>(item.id);
    e["f_pid"] = static_cast<Json::Int64>(options.parentOverride ? options.parentOverride : item.parentId);
    e["f_ownerid"] = static_cast<Json::Int64>(item.ownerId);
    e["f_size"] = static_cast<Json::Int64>(item.size);
    e["f_name"] = item.name;
    e["f_mime"] = mimeOf(item.name, item.isDir);
    e["f_type"] = item.isDir ? 0 : 1;
    e["f_create"] = formatMinute(item.created);
    e["f_modify"] = formatMinute(item.modified);
    e["f_pnames"] = joinPathNames(ancestorNames);
    e["compressaddr"] = thumbnailAddress(item);
    if (options.withOwner) {
        auto owner = findUserById(db, item.ownerId);
        e["f_owner_name"] = owner ? owner->name : "";
        e["f_owner_remark"] = owner ? owner->nickname : "";
    }
    return e;
}

Json::Value placedElement(Database& db, const PlacedItem& placed, const ElementOptions& options) {
    std::vector<std::string> names;
    for (const auto& ancestor : placed.ancestors) names.push_back(ancestor.name);
    return itemElement(db, placed.item, names, options);
}

Json::Value pageOf(Database& db, const std::vector<PlacedItem>& all, const Page& page, const char* arrayName,
                   const ElementOptions& options) {
    Json::Value reply = success();
    reply[arrayName] = Json::Value(Json::arrayValue);
    for (const auto& placed : pageSlice(all, page)) reply[arrayName].append(placedElement(db, placed, options));
    reply["total"] = static_cast<Json::Int64>(all.size());
    return reply;
}

void FoundItems::addFolder(const Item& folder) { folders_[folder.id] = Step{folder.parentId, folder.name}; }

// Climbs from the item's parent until an id is not in folders_, then reverses the names, which
// were collected bottom up. An item whose parent was never added gets an empty list.
std::vector<std::string> FoundItems::ancestorNames(const Item& item) const {
    std::vector<std::string> names;
    // Bounded by the folders known, should a damaged tree hold a cycle.
    for (auto it = folders_.find(item.parentId); it != folders_.end() && names.size() <= folders_.size();
         it = folders_.find(it->second.parentId))
        names.push_back(it->second.name);
    std::reverse(names.begin(), names.end());
    return names;
}

Json::Value pageOf(Database& db, const FoundItems& found, const Page& page, const char* arrayName,
                   const ElementOptions& options) {
    Json::Value reply = success();
    reply[arrayName] = Json::Value(Json::arrayValue);
    for (const auto& item : pageSlice(found.items, page))
        reply[arrayName].append(itemElement(db, item, found.ancestorNames(item), options));
    reply["total"] = static_cast<Json::Int64>(found.items.size());
    return reply;
}

// The id settles equal names, so entries do not swap places between two page requests. Names
// compare byte by byte, which puts "Z" before "a".
bool listingOrder(const Item& a, const Item& b) {
    if (a.isDir != b.isDir) return a.isDir;
    if (a.name != b.name) return a.name < b.name;
    return a.id < b.id;
}

}  // namespace marlet::server
