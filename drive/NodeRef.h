#pragma once
// Which folder of a view's tree a history entry names, by value. Kind and id alone do not say it
// on the photo page: every year and month entry has id 0 (its date key tells them apart) and a
// tag may have the album's id (the album is the top-level item).

#include "drive/FileInfo.h"

#include <string>

struct NodeRef {
    std::uint8_t kind = kSpaceOwnFolder;
    std::int32_t id = 0;
    bool topLevel = false;
    std::wstring dateKey;  // a timeline entry's "2013" or "2013-5"; empty for every other folder

    bool operator==(const NodeRef&) const = default;
};

NodeRef NodeRefOf(const TMYFILEINFO& folder);
// The folder `ref` names in the loaded tree under `top`, `top` included; null when none.
TMYFILEINFO* FindNode(TMYFILEINFO& top, const NodeRef& ref);
