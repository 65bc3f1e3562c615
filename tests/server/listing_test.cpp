// Folder listings: element members, order and paging.

#include <regex>
#include <set>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Each test builds a small tree for a new user and compares whole listings with it, so nothing but
// its own entries can appear. Ids returned by mkdir and upload are used both to build deeper
// levels and to check the replies. Together the tests cover the members of one element, the order
// across pages and the reach of a search.
class ListingTest : public ServerTest {};

TEST_F(ListingTest, ElementCarriesEveryMember) {
    auto user = newUser("members");
    std::int64_t outer = user->mkdir(1, "Outer");
    std::int64_t inner = user->mkdir(outer, "Inner");
    std::int64_t pic = user->upload(inner, "Photo.JPG", "not really a jpeg");
    std::int64_t doc = user->upload(inner, "notes.txt", "abc");
    Json::Value listing = user->list(inner);
    ASSERT_EQ(codeOf(listing), 0);
    ASSERT_EQ(listing["total"].asInt(), 2);
    // Photo.JPG comes before notes.txt because "P" precedes "n" in byte order; an order that
    // ignores case would swap them.
    const Json::Value& photo = listing["files"][0];
    EXPECT_EQ(photo["f_id"].asInt64(), pic);
    EXPECT_TRUE(photo["f_id"].isIntegral());
    EXPECT_EQ(photo["f_pid"].asInt64(), inner);
    EXPECT_EQ(photo["f_ownerid"].asString(), user->userId());
    // The length of the uploaded text "not really a jpeg".
    EXPECT_EQ(photo["f_size"].asInt64(), 17);
    // The type comes from the extension in lower case, not from the contents, which are no
    // picture.
    EXPECT_EQ(photo["f_mime"].asString(), "jpg");
    EXPECT_EQ(photo["f_pnames"].asString(), "[Outer],[Inner]");
    EXPECT_EQ(photo["compressaddr"].asString(), "/thumb/" + std::to_string(pic) + "/Photo.JPG");
    std::regex minute(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2})");
    EXPECT_TRUE(std::regex_match(photo["f_create"].asString(), minute));
    EXPECT_TRUE(std::regex_match(photo["f_modify"].asString(), minute));
    const Json::Value& text = listing["files"][1];
    EXPECT_EQ(text["f_id"].asInt64(), doc);
    EXPECT_EQ(text["compressaddr"].asString(), "");
    EXPECT_EQ(user->list(outer)["files"][0]["f_mime"].asString(), "directory");
}

TEST_F(ListingTest, PagesAreStableFoldersFirstThenFilesByName) {
    auto user = newUser("paging");
    std::int64_t folder = user->mkdir(1, "many");
    // Files go in from f9 down to f3, and before the folders, so the expected order cannot come
    // from the order of creation.
    for (int i = 0; i < 7; ++i) user->upload(folder, "f" + std::to_string(9 - i) + ".txt", "x");
    for (int i = 0; i < 5; ++i) user->mkdir(folder, "d" + std::to_string(i));
    std::vector<std::string> names;
    // Pages of 5 as (cursor = start index, offset = count).
    for (int cursor = 0; cursor < 12; cursor += 5) {
        Json::Value page = user->list(folder, cursor, 5);
        EXPECT_EQ(page["total"].asInt(), 12);
        // Cursors 0, 5 and 10 give pages of 5, 5 and 2.
        EXPECT_EQ(page["files"].size(), static_cast<unsigned>(std::min(5, 12 - cursor)));
        for (const auto& e : page["files"]) names.push_back(e["f_name"].asString());
    }
    std::vector<std::string> expected = {"d0",     "d1",     "d2",     "d3",     "d4",     "f3.txt",
                                         "f4.txt", "f5.txt", "f6.txt", "f7.txt", "f8.txt", "f9.txt"};
    EXPECT_EQ(names, expected);
    // A start past the end is no error: the page is empty and the total stays.
    Json::Value past = user->list(folder, 40, 5);
    EXPECT_EQ(past["files"].size(), 0u);
    EXPECT_EQ(past["total"].asInt(), 12);
}

TEST_F(ListingTest, SearchFindsNamesBelowFolder) {
    auto user = newUser("search");
    std::int64_t a = user->mkdir(1, "alpha");
    std::int64_t b = user->mkdir(a, "beta");
    user->upload(b, "Report-2024.doc", "r");
    user->upload(1, "report.txt", "r");
    user->upload(1, "other.txt", "o");
    Json::Value all =
        user->call("/fm/search", {{"cursor", "0"}, {"f_pid", "1"}, {"f_queryparam", "REPORT"}, {"offset", "50"}});
    // Both spellings match "REPORT", one at the root and one two folders down, so case is ignored
    // and subfolders are searched.
    EXPECT_EQ(all["total"].asInt(), 2);
    Json::Value inside = user->call(
        "/fm/search", {{"cursor", "0"}, {"f_pid", std::to_string(a)}, {"f_queryparam", "report"}, {"offset", "50"}});
    ASSERT_EQ(inside["total"].asInt(), 1);
    // The path starts at the root even though the search started in alpha.
    EXPECT_EQ(inside["files"][0]["f_pnames"].asString(), "[alpha],[beta]");
}

}  // namespace
}  // namespace marlet::testing
