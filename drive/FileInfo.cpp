/*
 * Keeps the tree of remote items. Parents own their children through shared_ptr, while the way
 * back to the parent and the tags on controls are plain pointers. Append and Detach move that
 * ownership, and Reset drops the children together with the paging counters so that the two stay
 * in step.
 */
#include "drive/FileInfo.h"

#include "duilib/UITreeView.h"

#include <algorithm>
#include <ctime>
#include <limits>

std::wstring NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t text[32] = {};
    std::wcsftime(text, std::size(text), L"%Y-%m-%d %H:%M", &local);
    return text;
}

TMYFILEINFO::~TMYFILEINFO() {
    if (treeNode) treeNode->SetTag(0);
}

void TMYFILEINFO::AddToTotal(std::size_t count) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    // The count is capped before the cast and added in 64 bits, so neither step can overflow: a
    // total of 2147483646 plus 5 ends at 2147483647.
    const std::int64_t sum = std::int64_t{total} + static_cast<std::int64_t>(std::min<std::size_t>(count, kLargest));
    total = static_cast<std::int32_t>(std::min(sum, kLargest));
}

void TMYFILEINFO::Reset() {
    children.clear();
    total = -1;
    loaded = -1;
    pageCount = 0;
}

std::wstring TMYFILEINFO::FullPath() const {
    std::wstring path;
    path.reserve(parentNames.size() + name.size() + 1);
    for (std::size_t i = 0; i < parentNames.size(); ++i) {
        // Tested before the single brackets, or "[a],[b]" would become "/a/,/b/". The i += 2 and
        // the loop's own step skip all three characters, giving "/a/b/" before the name is added.
        if (parentNames.compare(i, 3, L"],[") == 0) {
            path += L'/';
            i += 2;
        } else if (parentNames[i] == L'[' || parentNames[i] == L']') {
            path += L'/';
        } else {
            path += parentNames[i];
        }
    }
    return path + name;
}

TMYFILEINFO& TMYFILEINFO::Append(std::shared_ptr<TMYFILEINFO> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

std::shared_ptr<TMYFILEINFO> TMYFILEINFO::Detach(const TMYFILEINFO* child) {
    const auto found = std::find_if(children.begin(), children.end(),
                                    [child](const std::shared_ptr<TMYFILEINFO>& held) { return held.get() == child; });
    if (found == children.end()) return nullptr;
    // Taken out before the erase, which could otherwise drop the last reference and free the
    // child.
    std::shared_ptr<TMYFILEINFO> taken = std::move(*found);
    children.erase(found);
    return taken;
}

TMYFILEINFO* TMYFILEINFO::Find(std::uint8_t wantedKind, std::int32_t wantedId) {
    if (kind == wantedKind && id == wantedId) return this;
    for (const auto& child : children)
        if (TMYFILEINFO* found = child->Find(wantedKind, wantedId)) return found;
    return nullptr;
}

TMYFILEINFO* ItemOfTag(std::uintptr_t tag) { return reinterpret_cast<TMYFILEINFO*>(tag); }

std::uintptr_t TagOfItem(const TMYFILEINFO* item) { return reinterpret_cast<std::uintptr_t>(item); }
