#pragma once
// One remote object as the drive views know it: a file, folder, recycle-bin entry, photo tag or
// timeline entry. A folder owns its loaded children; requests in flight and the views' history
// and clipboard refer to items without owning them (weak references or ids), so a refresh that
// frees a subtree never leaves them pointing into freed memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {
class CTreeNodeUI;
}

// Items are always held by shared_ptr (children, the views' top-level items), so requests in
// flight can keep weak references (weak_from_this).

// Which listing produced an item.
enum SpaceKind : std::uint8_t {
    kSpaceOwnFolder = 0,
    kSpaceSharedFolder = 1,
    kSpaceOwnTrash = 2,
    kSpaceSharedTrash = 3,
    kSpacePhotoTag = 4,
    kSpacePhotoTime = 5,
};

// The current local time as "%Y-%m-%d %H:%M" (the default of `created` and `modified`).
std::wstring NowText();

struct TMYFILEINFO : std::enable_shared_from_this<TMYFILEINFO> {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::int32_t ownerId = 0;
    std::int64_t size = 0;
    std::int32_t total = -1;   // children the service reported; -1: never loaded
    std::int32_t loaded = -1;  // children received so far; -1 after a reset
    std::int32_t pageCount = 0;
    bool loadMoreOnOpen = false;
    bool reloadOnOpen = false;
    bool editable = true;
    std::uint8_t kind = kSpaceOwnFolder;
    std::wstring name;
    std::wstring mime;
    std::wstring ownerName;
    std::wstring ownerRemark;
    std::wstring parentNames;
    std::wstring created = NowText();
    std::wstring modified = NowText();
    std::wstring compressAddress;
    std::vector<std::shared_ptr<TMYFILEINFO>> children;
    TMYFILEINFO* parent = nullptr;
    // Whoever removes a tree node clears this first (the destructor clears the node's tag).
    DuiLib::CTreeNodeUI* treeNode = nullptr;

    TMYFILEINFO() = default;
    TMYFILEINFO(const TMYFILEINFO&) = delete;
    TMYFILEINFO& operator=(const TMYFILEINFO&) = delete;
    // Clears the tag of its tree node, so the node never leads to a freed item.
    ~TMYFILEINFO();

    bool IsFolder() const { return mime == L"directory"; }
    bool IsLoaded() const { return total >= 0; }
    bool HasMorePages() const { return total >= 0 && loaded < total; }
    // Counts entries added here before the service lists them (uploads on their way); stops at
    // the largest total, which a service may already have reported.
    void AddToTotal(std::size_t count);
    // Deletes the children; total and loaded -1, pageCount 0.
    void Reset();
    // parentNames "[a],[b]" with name "c" gives "/a/b/c".
    std::wstring FullPath() const;
    // Appends a child and makes this its parent.
    TMYFILEINFO& Append(std::shared_ptr<TMYFILEINFO> child);
    // Removes a child from the list; the returned reference keeps it alive if still needed.
    std::shared_ptr<TMYFILEINFO> Detach(const TMYFILEINFO* child);
    // Depth-first search of this item and its loaded descendants.
    TMYFILEINFO* Find(std::uint8_t kind, std::int32_t id);
};

// An item by value: what history, the clipboard and contexts keep instead of a pointer.
struct ItemRef {
    std::uint8_t kind = kSpaceOwnFolder;
    std::int32_t id = 0;
    std::int32_t parentId = 0;  // the folder it was listed in
};

inline ItemRef RefOf(const TMYFILEINFO& item) {
    return {item.kind, item.id, item.parent ? item.parent->id : item.parentId};
}

// The item a tree node, list row or tile carries in its tag (null for none).
TMYFILEINFO* ItemOfTag(std::uintptr_t tag);
std::uintptr_t TagOfItem(const TMYFILEINFO* item);
