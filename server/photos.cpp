/*
 * Gathers one user's pictures from below kTopId and groups them by the month they were last
 * modified. userPhotos sets the order, newest first; photosOfMonth only removes entries, so its
 * result needs no new sort, and timelineText reduces such a list to its years and months.
 */
#include "server/photos.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "server/clock.h"
#include "server/folder_ops.h"
#include "server/names.h"

namespace marlet::server {

FoundItems userPhotos(Database& db, std::int64_t userId) {
    auto all =
        findBelow(db, userId, {kTopId}, userId, [](const Item& item) { return !item.isDir && isImageName(item.name); });
    std::stable_sort(all.items.begin(), all.items.end(), [](const Item& a, const Item& b) {
        // At equal times the higher id comes first, which keeps the order fixed between page
        // requests.
        return a.modified != b.modified ? a.modified > b.modified : a.id > b.id;
    });
    return all;
}

// Years run downwards and months upwards, as in "[2024,3,11],[2023,7]". No photos give an empty
// text.
std::string timelineText(const FoundItems& photos) {
    std::map<int, std::set<int>, std::greater<>> months;
    for (const auto& photo : photos.items) {
        auto ym = yearMonthOf(photo.modified);
        months[ym.year].insert(ym.month);
    }
    std::string text;
    for (const auto& [year, monthSet] : months) {
        if (!text.empty()) text += ',';
        text += '[' + std::to_string(year);
        for (int month : monthSet) text += ',' + std::to_string(month);
        text += ']';
    }
    return text;
}

// Only items are removed; the remembered folders stay, so ancestorNames still works on the result.
FoundItems photosOfMonth(FoundItems photos, int year, int month) {
    std::erase_if(photos.items, [&](const Item& photo) {
        auto ym = yearMonthOf(photo.modified);
        return ym.year != year || ym.month != month;
    });
    return photos;
}

}  // namespace marlet::server
