#pragma once
// The item tree: files and folders of every user, with their place and who may see them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet::server {

class Database;
class Statement;

// The id that names the top of a space (own root, shared space, recycle bins).
constexpr std::int64_t kTopId = 1;

enum class TrashState : int { Live = 0, OwnBin = 1, ShareBin = 2 };

struct Item {
    std::int64_t id = 0;
    std::int64_t ownerId = 0;
    std::int64_t parentId = 0;
    std::string name;
    bool isDir = false;
    std::int64_t size = 0;
    std::string blob;
    std::string md5;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    TrashState trashed = TrashState::Live;
    std::int64_t trashShare = 0;
    std::string trashPath;
    bool uploaded = false;  // made by a finished upload (only written, never read back)
};

// A live item the caller may see, with its ancestors (top first) and the share it lies in.
struct PlacedItem {
    Item item;
    std::vector<Item> ancestors;
    std::int64_t shareRoot = 0;  // nearest shared folder on the way up, the item itself included
};

// A folder something can be put into: the caller's own root or a visible live folder.
struct Folder {
    std::int64_t id = kTopId;
    std::int64_t ownerId = 0;
    std::vector<std::string> path;  // names from the top down to the folder itself
    std::int64_t shareRoot = 0;
};

// Columns in the order readItem expects; use as "SELECT <kItemColumns> FROM items ...".
#define MARLET_ITEM_COLUMNS                                                                                           \
    "id, owner_id, parent_id, name, is_dir, size, COALESCE(blob, ''), md5, created, modified, trashed, trash_share, " \
    "trash_path"
Item readItem(const Statement& st, int firstColumn = 0);

std::optional<Item> loadItem(Database& db, std::int64_t id);
// Nothing when the item is missing, in a recycle bin (or below one), or hidden from the caller.
// A caller who reaches the item through a share gets the ancestors from the shared folder down.
std::optional<PlacedItem> findVisible(Database& db, std::int64_t userId, std::int64_t id);
bool isShareRoot(Database& db, std::int64_t id);
bool isShareMember(Database& db, std::int64_t shareRoot, std::int64_t userId);
// kTopId resolves to the caller's own root.
std::optional<Folder> findFolder(Database& db, std::int64_t userId, std::int64_t id);

// Live children in the listing order: folders first, then files, each by name.
std::vector<Item> listChildren(Database& db, std::int64_t ownerId, std::int64_t folderId, std::int64_t cursor,
                               std::int64_t count);
std::int64_t countChildren(Database& db, std::int64_t ownerId, std::int64_t folderId);
bool nameTaken(Database& db, std::int64_t ownerId, std::int64_t folderId, const std::string& name);
// The name itself when free, else the first free numbered variant.
std::string freeName(Database& db, std::int64_t ownerId, std::int64_t folderId, const std::string& name, bool isDir);

std::int64_t insertItem(Database& db, const Item& item);
std::int64_t spaceUsed(Database& db, std::int64_t ownerId);
// Files and folders of the owner, bins included.
std::int64_t countOwnedItems(Database& db, std::int64_t ownerId);
// Names of the ancestors from the item's shared folder down (none for an item outside a share).
std::vector<std::string> namesFromShareRoot(const PlacedItem& placed);
// The item and everything live below it, the item first; entries of a bin below it stay out,
// since they belong to the bin now.
std::vector<Item> subtree(Database& db, std::int64_t id);
// "[a],[b]" from a list of ancestor names.
std::string joinPathNames(const std::vector<std::string>& names);
// "a/b", as bin entries remember where they were.
std::string joinWithSlash(const std::vector<std::string>& names);

}  // namespace marlet::server
