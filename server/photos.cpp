#include "server/photos.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "server/clock.h"
#include "server/folder_ops.h"
#include "server/names.h"

namespace marlet::server {

std::vector<PlacedItem> userPhotos(Database& db, std::int64_t userId) {
    auto all = searchBelow(db, userId, {kTopId}, userId, "");
    std::erase_if(all, [](const PlacedItem& p) { return p.item.isDir || !isImageName(p.item.name); });
    std::stable_sort(all.begin(), all.end(), [](const PlacedItem& a, const PlacedItem& b) {
        return a.item.modified != b.item.modified ? a.item.modified > b.item.modified : a.item.id > b.item.id;
    });
    return all;
}

std::string timelineText(const std::vector<PlacedItem>& photos) {
    std::map<int, std::set<int>, std::greater<>> months;
    for (const auto& photo : photos) {
        auto ym = yearMonthOf(photo.item.modified);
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

std::vector<PlacedItem> photosOfMonth(const std::vector<PlacedItem>& photos, int year, int month) {
    std::vector<PlacedItem> out;
    for (const auto& photo : photos) {
        auto ym = yearMonthOf(photo.item.modified);
        if (ym.year == year && ym.month == month) out.push_back(photo);
    }
    return out;
}

}  // namespace marlet::server
