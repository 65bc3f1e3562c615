/*
 * Keeps one program-wide list of tag ids and names that callers edit in place.
 */
#include "drive/DriveRequests.h"

std::vector<std::pair<std::int32_t, std::wstring>>& TagList() {
    static std::vector<std::pair<std::int32_t, std::wstring>> tags;
    return tags;
}
