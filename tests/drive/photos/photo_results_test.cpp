// The photo view's listings: tags, the timeline and the photos of a tag, a year or a month, each
// only while the tree style it belongs to is shown.
#include "drive/DriveResults.h"
#include "drive/recording_view.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using drivetest::Notices;
using drivetest::Parse;
using drivetest::RecordingView;
using Calls = std::vector<std::string>;
using Handler = void (*)(Json::Value&, void*);
using Tags = std::vector<std::pair<std::int32_t, std::wstring>>;

// Calls the photo listing handlers directly with written-out JSON and checks what they leave in
// the folder item, in the global tag list and in the calls the recording view notes down. Deliver
// parses a reply and passes it on with a request context naming the view and the folder to fill.
// The view's tagStyle and timeStyle flags decide whether a handler may use the reply, so a test
// sets them before delivering. The tag list and the delivery are process-wide, hence the clearing
// around each test.
class PhotoResults : public ::testing::Test {
protected:
    void SetUp() override {
        drivetest::RecordNotices();
        TagList().clear();
    }
    void TearDown() override {
        SetDriveDelivery({});
        TagList().clear();
    }
    void Deliver(Handler handler, const std::string& reply, const std::shared_ptr<TMYFILEINFO>& folder) {
        Json::Value result = Parse(reply);
        // The context is handed over with the call and not touched here again; a new one is made
        // for each delivery.
        handler(result, new ListRequestContext{&view, folder, false});
    }
    RecordingView view{2};
};

TEST_F(PhotoResults, TheTagListStartsWithTheUngroupedTag) {
    view.tagStyle = true;
    Deliver(OnTagListResult,
            R"({"code":0,"total":2,"tags":[{"tagid":5,"tagName":"风景","createTime":"2013-05-06 10:00"},
                {"tagid":8,"tagName":"家人"}]})",
            view.root);
    // The reply holds two tags; the entry with id -1 is put in front by the handler.
    EXPECT_EQ(TagList(), (Tags{{-1, L"未分组"}, {5, L"风景"}, {8, L"家人"}}));
    ASSERT_EQ(view.root->children.size(), 3U);
    for (const auto& tag : view.root->children) {
        EXPECT_EQ(tag->kind, kSpacePhotoTag);
        EXPECT_TRUE(tag->IsFolder());
    }
    EXPECT_EQ(view.root->children[0]->name, L"未分组");
    EXPECT_EQ(view.root->children[1]->created, L"2013-05-06 10:00");
    // The counts follow the service's two tags and leave out the added ungrouped one, so they are
    // one less than the number of children.
    EXPECT_EQ(view.root->total, 2);
    EXPECT_EQ(view.root->loaded, 2);
    EXPECT_EQ(view.calls, (Calls{"reset 1", "refresh none"}));

    // In the time style the list is counted but neither kept nor shown.
    view.tagStyle = false;
    view.calls.clear();
    Deliver(OnTagListResult, R"({"code":0,"total":1,"tags":[{"tagid":9,"tagName":"新"}]})", view.root);
    EXPECT_EQ(view.calls, Calls{"reset 1"});
    EXPECT_TRUE(view.root->children.empty());
    // Still -1, 5 and 8 from the first delivery; tag 9 was not taken in.
    EXPECT_EQ(TagList().size(), 3U);
}

TEST_F(PhotoResults, PhotoPagesAreDroppedOnceTheirTreeStyleIsGone) {
    const struct {
        Handler handler;
        const char* array;
        bool tagStyle;
        std::uint8_t kind;
    } listings[] = {{OnTagPhotosResult, "files", true, kSpacePhotoTag},
                    {OnPhotoDetailResult, "photos", false, kSpacePhotoTime}};
    for (const auto& [handler, array, tagStyle, kind] : listings) {
        auto folder = std::make_shared<TMYFILEINFO>();
        const std::string reply =
            std::string(R"({"code":0,"total":2,")") + array + R"(":[{"f_id":3,"f_name":"a.jpg","f_mime":"jpg"}]})";
        // The wrong style comes first because both deliveries share one folder: a total still at
        // -1 shows the reply was dropped, and the same reply is then accepted in the right style.
        view.tagStyle = !tagStyle;
        view.timeStyle = tagStyle;
        Deliver(handler, reply, folder);
        EXPECT_EQ(folder->total, -1) << array;

        view.tagStyle = tagStyle;
        view.timeStyle = !tagStyle;
        Deliver(handler, reply, folder);
        // The total is the one the service states, not the length of the array, which holds one
        // photo here.
        EXPECT_EQ(folder->total, 2) << array;
        ASSERT_EQ(folder->children.size(), 1U) << array;
        EXPECT_EQ(folder->children[0]->kind, kind);
        EXPECT_EQ(folder->children[0]->name, L"a.jpg");
    }
}

TEST_F(PhotoResults, TheTimelineGivesYearsWithTheirMonths) {
    view.timeStyle = true;
    // The timeline is text inside the JSON, not an array. In each bracket the first number is the
    // year and the rest are its months: "[2013,5,6]" gives 2013 with May and June.
    Deliver(OnTimelineResult, R"({"code":0,"timeline":"[2013,5,6],[2012,12]"})", view.root);
    const TMYFILEINFO& root = *view.root;
    ASSERT_EQ(root.children.size(), 2U);
    const TMYFILEINFO& y2013 = *root.children[0];
    const TMYFILEINFO& y2012 = *root.children[1];
    EXPECT_EQ(y2013.name, L"2013年");
    EXPECT_EQ(y2013.created, L"2013");
    EXPECT_EQ(y2012.name, L"2012年");
    ASSERT_EQ(y2013.children.size(), 2U);
    EXPECT_EQ(y2013.children[0]->name, L"5月");
    // The created field holds the key of an entry, year-month without a leading zero, while the
    // name holds the label shown.
    EXPECT_EQ(y2013.children[0]->created, L"2013-5");
    EXPECT_EQ(y2013.children[1]->name, L"6月");
    EXPECT_EQ(y2013.children[1]->created, L"2013-6");
    ASSERT_EQ(y2012.children.size(), 1U);
    EXPECT_EQ(y2012.children[0]->name, L"12月");
    EXPECT_EQ(y2012.children[0]->created, L"2012-12");
    for (const TMYFILEINFO* entry :
         std::initializer_list<const TMYFILEINFO*>{&y2013, &y2012, y2013.children[0].get(), y2012.children[0].get()}) {
        EXPECT_EQ(entry->kind, kSpacePhotoTime);
        // Id 0 is shared by years and months, so an id cannot tell these entries apart.
        EXPECT_EQ(entry->id, 0);
        EXPECT_TRUE(entry->IsFolder());
        EXPECT_FALSE(entry->editable);
    }
    EXPECT_TRUE(y2013.reloadOnOpen);
    EXPECT_EQ(y2013.total, 60);
    // For a year, loaded counts its months, 2 and 1 here, while a month not yet listed keeps its
    // total of -1.
    EXPECT_EQ(y2013.loaded, 2);
    EXPECT_EQ(y2012.loaded, 1);
    EXPECT_EQ(y2013.children[0]->total, -1);

    EXPECT_EQ(root.total, 60);
    EXPECT_EQ(root.loaded, 0);
    EXPECT_EQ(root.kind, kSpacePhotoTime);
    EXPECT_TRUE(root.reloadOnOpen);
    EXPECT_TRUE(root.loadMoreOnOpen);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The album itself carries the current year in UTC as its key; tm_year counts from 1900.
    EXPECT_EQ(root.created, std::to_wstring(utc.tm_year + 1900));
    EXPECT_EQ(view.calls, Calls{"refresh none"});
}

TEST_F(PhotoResults, OddTimelinesGiveNoEmptyEntries) {
    // No text, an empty bracket and a bracket without a year must each add nothing; in "[,5]" the
    // month has no year to belong to.
    for (const char* reply :
         {R"({"code":0,"timeline":""})", R"({"code":0,"timeline":"[]"})", R"({"code":0,"timeline":"[,5]"})"}) {
        view.root->Reset();
        Deliver(OnTimelineResult, reply, view.root);
        EXPECT_TRUE(view.root->children.empty()) << reply;
    }
    view.root->Reset();
    // The gap between the commas is skipped, which leaves 2014 with March alone.
    Deliver(OnTimelineResult, R"({"code":0,"timeline":"[2014,,3]"})", view.root);
    ASSERT_EQ(view.root->children.size(), 1U);
    EXPECT_EQ(view.root->children[0]->children.size(), 1U);
    view.calls.clear();
    Deliver(OnTimelineResult, R"({"code":0,"timeline":7})", view.root);
    EXPECT_TRUE(view.calls.empty()) << "no timeline text, nothing changes";
}

TEST_F(PhotoResults, AYearsPhotosAreShownTogetherWithoutEnteringTheTree) {
    auto year = std::make_shared<TMYFILEINFO>();
    year->id = 0;
    view.timeStyle = true;
    Deliver(OnPhotoGeneralResult,
            R"({"code":0,"photos":[{"day":"2013-5","list":[{"f_id":1,"f_name":"a.jpg"},{"f_id":2}]},
                {"list":"none"},{"list":[{"f_id":3,"f_size":10}]}]})",
            year);
    EXPECT_EQ(view.calls, Calls{"show 0"});
    // Two photos from the first group, none from the group whose list is a string, one from the
    // last: 2 + 0 + 1 = 3.
    EXPECT_EQ(view.shownChildren, 3U);
    EXPECT_TRUE(year->children.empty());
    // The year item stays as if it had not been listed; its photos go to the view alone.
    EXPECT_EQ(year->total, -1);

    view.timeStyle = false;
    view.calls.clear();
    // The same kind of reply outside the time style must not reach the view at all.
    Deliver(OnPhotoGeneralResult, R"({"code":0,"photos":[{"list":[{"f_id":1}]}]})", year);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
