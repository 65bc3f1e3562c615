// Photos by date: the timeline, a year's months, a month's photos.

#include <regex>
#include <set>

#include "server/clock.h"
#include "server/listing.h"
#include "server/photos.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"

namespace marlet::server {

namespace {
constexpr std::int64_t kMaxPhotosPerMonthGroup = 100;
// The client turns a requested count of 0 into this.
constexpr std::int64_t kDefaultPhotosPerMonthGroup = 5;

Json::Value timeline(Call& call) {
    Json::Value reply = success();
    reply["timeline"] = timelineText(userPhotos(call.db(), call.userId));
    return reply;
}

Json::Value general(Call& call) {
    int year = static_cast<int>(requireInteger(call.form.text("date"), "date"));
    std::int64_t perGroup = call.form.integer("maxNum");
    // Negative counts get the default too; a request for 200 is then cut to 100.
    if (perGroup <= 0) perGroup = kDefaultPhotosPerMonthGroup;
    perGroup = std::min(perGroup, kMaxPhotosPerMonthGroup);
    auto photos = userPhotos(call.db(), call.userId);
    std::set<int> months;
    // The months are collected first so that only those with photos form a group. The set drops
    // repeats and yields them in ascending order.
    for (const auto& photo : photos.items) {
        auto ym = yearMonthOf(photo.modified);
        if (ym.year == year) months.insert(ym.month);
    }
    Json::Value reply = success();
    reply["photos"] = Json::Value(Json::arrayValue);
    for (int month : months) {
        // photos is copied into the call, because later months still need the whole list.
        auto ofMonth = photosOfMonth(photos, year, month);
        Json::Value group(Json::objectValue);
        // The month has no leading zero: March 2024 gives "2024-3".
        group["date"] = std::to_string(year) + "-" + std::to_string(month);
        // Counts the whole month, while list stops at perGroup: 130 photos with a maxNum of 20
        // give a total of 130 and 20 elements.
        group["total"] = static_cast<Json::Int64>(ofMonth.items.size());
        group["list"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < ofMonth.items.size() && static_cast<std::int64_t>(i) < perGroup; ++i) {
            const Item& photo = ofMonth.items[i];
            group["list"].append(itemElement(call.db(), photo, ofMonth.ancestorNames(photo)));
        }
        reply["photos"].append(group);
    }
    return reply;
}

Json::Value detail(Call& call) {
    // Read first, so a bad page is refused before the photos are searched.
    Page page = readPage(call.form);
    // The digit limits keep std::stoi from overflowing. "2024-3" and "2024-03" select the same
    // month.
    static const std::regex kYearMonth(R"((\d{1,4})-(\d{1,2}))");
    std::smatch m;
    // The matches in m point into this string, so it must live until both numbers are read.
    const std::string& day = call.form.text("day");
    if (!std::regex_match(day, m, kYearMonth)) throw BadRequest("day is not YEAR-MONTH");
    auto photos = photosOfMonth(userPhotos(call.db(), call.userId), std::stoi(m[1].str()), std::stoi(m[2].str()));
    return pageOf(call.db(), photos, page, "photos");
}
}  // namespace

void addPhotoRoutes(Router& router) {
    router.session("/photo/timeline", timeline);
    router.session("/photo/general", general);
    router.session("/photo/detail", detail);
}

}  // namespace marlet::server
