#pragma once
// List elements and pages of them, as the client reads them.

#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/items.h"

namespace marlet::server {

class Database;
class Form;

constexpr std::int64_t kMaxPageSize = 500;

struct Page {
    std::int64_t cursor = 0;  // zero-based index of the first entry
    std::int64_t count = 0;   // entries wanted
};
// "cursor" and "offset" of a listing call; refuses negative or oversized values.
Page readPage(const Form& form);

// Where a page falls in a list of `size` entries; never reaches past the end, whatever the
// cursor (cursor + count may not fit in 64 bits).
struct PageBounds {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
PageBounds pageBounds(const Page& page, std::int64_t size);

// The entries of an ordered list that fall on the page.
template <class T>
std::vector<T> pageSlice(const std::vector<T>& all, const Page& page) {
    auto bounds = pageBounds(page, static_cast<std::int64_t>(all.size()));
    auto first = all.begin() + bounds.first;
    return std::vector<T>(first, first + bounds.count);
}

// Items found anywhere below some folders. Only the entries a page shows need their ancestors'
// names, so these come from the folders met on the way instead of being stored with every entry.
class FoundItems {
public:
    std::vector<Item> items;

    // Remembers a folder for naming the ancestors of the items below it.
    void addFolder(const Item& folder);
    // Names of the remembered folders above the item, top first.
    std::vector<std::string> ancestorNames(const Item& item) const;

private:
    struct Step {
        std::int64_t parentId;
        std::string name;
    };
    std::unordered_map<std::int64_t, Step> folders_;
};

struct ElementOptions {
    std::int64_t parentOverride = 0;  // the parent id to show instead of the stored one (0: stored)
    bool withOwner = false;           // adds "f_owner_name" and "f_owner_remark"
};

Json::Value itemElement(Database& db, const Item& item, const std::vector<std::string>& ancestorNames,
                        const ElementOptions& options = {});
// The element of an item found anywhere, with its ancestors looked up.
Json::Value placedElement(Database& db, const PlacedItem& placed, const ElementOptions& options = {});
// Entries [cursor, cursor + count) of an already ordered list, with "total".
Json::Value pageOf(Database& db, const std::vector<PlacedItem>& all, const Page& page, const char* arrayName,
                   const ElementOptions& options = {});
Json::Value pageOf(Database& db, const FoundItems& found, const Page& page, const char* arrayName,
                   const ElementOptions& options = {});
// Folders first, then files, each by name.
bool listingOrder(const Item& a, const Item& b);
std::string thumbnailAddress(const Item& item);

}  // namespace marlet::server
