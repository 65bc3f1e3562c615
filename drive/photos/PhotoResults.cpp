// The results of the photo view's listings: the tag list, the timeline, and the photos of a
// tag, a year or a month.
#include "client/reply_fields.h"
#include "client/ui_reply.h"
#include "drive/DriveRequests.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"
#include "drive/ListedItem.h"
#include "drive/ListingPage.h"

#include <ctime>
#include <map>

namespace {

constexpr std::int32_t kUngroupedTagId = -1;
// What a year or month entry claims to hold: enough that opening it always asks for its photos.
constexpr std::int32_t kEntryPageTotal = 60;

const ListingRules kTagPhotos{.array = "files",
                              .kind = kSpacePhotoTag,
                              .texts = failure_texts::kTagPhotos,
                              .styleSelected = &IDiskView::IsTagStyle};
const ListingRules kMonthPhotos{.array = "photos",
                                .kind = kSpacePhotoTime,
                                .texts = failure_texts::kPhotoDetail,
                                .styleSelected = &IDiskView::IsTimeStyle};
// Sets no styleSelected: AppendTags tests the tag style itself.
const ListingRules kTags{.array = "tags", .kind = kSpacePhotoTag, .texts = failure_texts::kTagList};

std::shared_ptr<TMYFILEINFO> Entry(SpaceKind kind, std::int32_t id, std::wstring name) {
    auto entry = std::make_shared<TMYFILEINFO>();
    entry->kind = kind;
    entry->mime = L"directory";
    entry->id = id;
    entry->name = std::move(name);
    return entry;
}

// Fills the folder and the shared TagList side by side, so the tag chooser offers the same tags in
// the same order as the tree. When the view has left the tag style it returns false before either
// is touched.
bool AppendTags(IDiskView& view, TMYFILEINFO& folder, const Json::Value& tags) {
    if (!view.IsTagStyle()) return false;
    TagList().clear();
    const TMYFILEINFO& ungrouped = folder.Append(Entry(kSpacePhotoTag, kUngroupedTagId, L"未分组"));
    TagList().emplace_back(ungrouped.id, ungrouped.name);
    for (const Json::Value& element : tags) {
        // A missing or unreadable tag id becomes 0.
        auto tag = Entry(kSpacePhotoTag, Int32Of(MemberOf(element, "tagid")).value_or(0),
                         WideTextOf(MemberOf(element, "tagName")));
        const Json::Value& created = MemberOf(element, "createTime");
        if (created.isString()) tag->created = WideTextOf(created);
        // Must come before the move below, which leaves `tag` null.
        TagList().emplace_back(tag->id, tag->name);
        folder.Append(std::move(tag));
    }
    return true;
}

// Keeps empty pieces: "5,,6" split at "," gives "5", "" and "6".
std::vector<std::wstring> SplitAt(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::wstring::npos;
         start = found + separator.size())
        pieces.push_back(text.substr(start, found - start));
    // The rest after the last separator, or the whole text when there is none, so the result has
    // at least one piece and front() is valid on it.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::wstring WithoutBrackets(std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return c == L'[' || c == L']'; });
    return text;
}

// `name` is what the user sees; `key` goes into `created`, which RequestPage later sends as the
// period to list. The id is 0 for all of these entries, so it cannot tell them apart.
std::shared_ptr<TMYFILEINFO> TimelineEntry(const std::wstring& name, const std::wstring& key) {
    auto entry = Entry(kSpacePhotoTime, 0, name);
    entry->created = key;
    entry->editable = false;
    return entry;
}

// "[2013,5,6],[2012,12]": years with their months.
void AppendTimeline(TMYFILEINFO& folder, const std::wstring& timeline) {
    // The example splits into "[2013,5,6" and "2012,12]"; the brackets left at the ends are
    // removed from each part below.
    for (const std::wstring& entry : SplitAt(timeline, L"],[")) {
        std::vector<std::wstring> parts = SplitAt(entry, L",");
        for (std::wstring& part : parts) part = WithoutBrackets(part);
        const std::wstring& year = parts.front();
        // An empty timeline text still yields one empty piece, which is dropped here.
        if (year.empty()) continue;
        auto yearEntry = TimelineEntry(year + L"年", year);
        yearEntry->reloadOnOpen = true;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i].empty()) continue;
            // The key for May 2013 is "2013-5", without zero padding; its "-" is what marks it as
            // a month for IsYearKey.
            yearEntry->Append(TimelineEntry(parts[i] + L"月", year + L"-" + parts[i]));
            yearEntry->total = kEntryPageTotal;
            // Counts the month entries so far: after months 5 and 6 the year has loaded 2 of a
            // claimed 60.
            yearEntry->loaded = static_cast<std::int32_t>(yearEntry->children.size());
        }
        folder.Append(std::move(yearEntry));
    }
}

std::wstring CurrentYear() {
    // Taken in UTC, so around New Year it can differ from the local year. tm_year counts from
    // 1900: 113 gives "2013".
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return std::to_wstring(utc.tm_year + 1900);
}

// The photos of a year the view shows last, per view: its rows and tiles point into them.
std::map<const IDiskView*, std::shared_ptr<TMYFILEINFO>>& ShownYears() {
    // One entry per view; the next year shown in the same view replaces it and drops the map's
    // hold on the earlier photos.
    static std::map<const IDiskView*, std::shared_ptr<TMYFILEINFO>> shown;
    return shown;
}

}  // namespace

void OnTagListResult(Json::Value& result, void* context) {
    const auto owned = TakeContext<ListRequestContext>(context);
    if (owned) TakeListingPage(result, *owned, kTags, &AppendTags);
}

void OnTagPhotosResult(Json::Value& result, void* context) {
    const auto owned = TakeContext<ListRequestContext>(context);
    if (owned) TakeListingPage(result, *owned, kTagPhotos);
}

void OnPhotoDetailResult(Json::Value& result, void* context) {
    const auto owned = TakeContext<ListRequestContext>(context);
    if (owned) TakeListingPage(result, *owned, kMonthPhotos);
}

void OnTimelineResult(Json::Value& result, void* context) {
    const auto owned = TakeContext<ListRequestContext>(context);
    // The result is checked before the context, so that check runs even when there is no context.
    if (!Succeeded(failure_texts::kTimeline, result) || !owned) return;
    const Json::Value& timeline = MemberOf(result, "timeline");
    // The context holds the folder weakly: null means it went away while the request was running,
    // and the reply is dropped.
    const std::shared_ptr<TMYFILEINFO> folder = owned->folder.lock();
    if (!timeline.isString() || !folder || !owned->view) return;
    AppendTimeline(*folder, WideTextOf(timeline));
    folder->total = kEntryPageTotal;
    folder->loaded = 0;
    folder->kind = kSpacePhotoTime;
    folder->reloadOnOpen = true;
    folder->loadMoreOnOpen = true;
    // A key without "-" makes this folder count as a year: once it is loaded, RequestPage asks for
    // the current year's photos instead of the timeline.
    folder->created = CurrentYear();
    ShowListedPage(*owned->view, *folder, owned->selectAfterLoad);
}

void OnPhotoGeneralResult(Json::Value& result, void* context) {
    const auto owned = TakeContext<ListRequestContext>(context);
    if (!Succeeded(failure_texts::kPhotoGeneral, result) || !owned) return;
    const std::shared_ptr<TMYFILEINFO> folder = owned->folder.lock();
    IDiskView* view = owned->view;
    // A reply that arrives after the user switched to tags must not replace what is shown.
    if (!folder || !view || !view->IsTimeStyle()) return;

    // The photos go into an item of their own, because the folder's children are its timeline
    // entries and must stay as they are.
    auto year = std::make_shared<TMYFILEINFO>();
    year->id = folder->id;
    // Named like the entry it stands for: shown for the album, it is the top level (refresh usable).
    year->name = folder->name;
    year->mime = L"directory";
    year->kind = kSpacePhotoTime;
    year->total = 0;
    year->loaded = 0;
    const Json::Value& groups = MemberOf(result, "photos");
    if (groups.isArray()) {
        for (const Json::Value& group : groups) {
            const Json::Value& list = MemberOf(group, "list");
            if (!list.isArray()) continue;
            // Both counters grow by the same amount, so the year ends up complete: groups of 3 and
            // 4 photos give 7 of 7. A group without a list array adds nothing.
            year->total += static_cast<std::int32_t>(list.size());
            year->loaded += static_cast<std::int32_t>(list.size());
            for (const Json::Value& element : list) year->Append(ItemFromElement(element, kSpacePhotoTime));
        }
    }
    // The folder's node stands for the year only while it is shown: the kept copy must never
    // clear that node's tag when it goes.
    year->treeNode = folder->treeNode;
    view->ShowFolder(*year);
    year->treeNode = nullptr;
    // Stored only after ShowFolder: the assignment can free the year kept before, whose photos the
    // view's rows and tiles pointed into until the new ones were shown.
    ShownYears()[view] = std::move(year);
}
