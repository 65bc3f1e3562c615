#include "drive/NodeRef.h"

NodeRef NodeRefOf(const TMYFILEINFO& folder) {
    const bool topLevel = folder.parent == nullptr;
    // The top-level item's date is only the year it was last listed in, not part of what it is.
    const bool dated = folder.kind == kSpacePhotoTime && !topLevel;
    return {folder.kind, folder.id, topLevel, dated ? folder.created : std::wstring()};
}

TMYFILEINFO* FindNode(TMYFILEINFO& top, const NodeRef& ref) {
    if (NodeRefOf(top) == ref) return &top;
    for (const auto& child : top.children)
        if (TMYFILEINFO* found = FindNode(*child, ref)) return found;
    return nullptr;
}
