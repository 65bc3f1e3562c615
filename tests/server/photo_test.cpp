// Photos by date and by tag, against the demo account's pictures.

#include <regex>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Gives each test a demo server of its own beside the suite's server, because the tag test changes
// data that other tests may count. The fixed totals below rely on that fresh state.
class PhotoTest : public ServerTest {
protected:
    void SetUp() override {
        // The counter yields demo-0, demo-1 and so on inside the suite's temporary folder, so no
        // two tests share data and the folders go away with the suite.
        demo_ = std::make_unique<ServerProcess>(dataDir() / ("demo-" + std::to_string(counter_++)),
                                                std::vector<std::string>{"--demo"});
        client_ = std::make_unique<ServiceClient>(demo_->baseUrl());
        // A fatal assertion, since without a session the later calls would fail for unrelated
        // reasons.
        ASSERT_EQ(codeOf(client_->login("demo@marlet.local", "marlet-demo")), 0);
    }
    std::unique_ptr<ServerProcess> demo_;
    std::unique_ptr<ServiceClient> client_;
    static inline int counter_ = 0;
};

TEST_F(PhotoTest, TimelineGeneralAndDetailAgree) {
    std::string timeline = client_->call("/photo/timeline", {})["timeline"].asString();
    // "[Y,M,M],[Y,M]": years newest first.
    ASSERT_TRUE(std::regex_match(timeline, std::regex(R"(\[\d{4}(,\d{1,2})+\](,\[\d{4}(,\d{1,2})+\])+)"))) << timeline;
    // Skips the opening bracket: "[2024,5,4],[2023,7]" gives 2024. The years are read from the
    // reply rather than the local clock, so the test does not depend on the current date.
    int thisYear = std::stoi(timeline.substr(1, 4));
    size_t second = timeline.find("],[");
    // The match starts at the closing bracket, so the second year begins three characters later.
    // In the example above that is 9 + 3 = 12. The pattern demands at least two groups, so the
    // search cannot come up empty.
    EXPECT_EQ(std::stoi(timeline.substr(second + 3, 4)), thisYear - 1);

    Json::Value general = client_->call("/photo/general", {{"date", std::to_string(thisYear - 1)}, {"maxNum", "10"}});
    ASSERT_EQ(codeOf(general), 0);
    ASSERT_TRUE(general["photos"].isArray());
    ASSERT_GE(general["photos"].size(), 2u);
    // The general reply nests photos in groups, so they are counted across all groups instead of
    // taking the number of groups.
    size_t photos = 0;
    for (const auto& group : general["photos"]) {
        ASSERT_TRUE(group["list"].isArray());
        for (const auto& photo : group["list"]) {
            EXPECT_FALSE(photo["compressaddr"].asString().empty());
            EXPECT_EQ(photo["f_modify"].asString().substr(0, 4), std::to_string(thisYear - 1));
            ++photos;
        }
    }
    EXPECT_EQ(photos, 4u);

    std::string month = std::to_string(thisYear - 1) + "-7";
    // The cursor is the starting position and the offset is the page size. With one photo per page
    // the total must still be 2, because it counts the month and not the page, and the two pages
    // must hold different photos.
    Json::Value page1 = client_->call("/photo/detail", {{"cursor", "0"}, {"day", month}, {"offset", "1"}});
    Json::Value page2 = client_->call("/photo/detail", {{"cursor", "1"}, {"day", month}, {"offset", "1"}});
    EXPECT_EQ(page1["total"].asInt(), 2);
    ASSERT_EQ(page1["photos"].size(), 1u);
    ASSERT_EQ(page2["photos"].size(), 1u);
    EXPECT_FALSE(page1["photos"][0].isMember("list")) << "detail is flat";
    EXPECT_NE(page1["photos"][0]["f_id"], page2["photos"][0]["f_id"]);
    EXPECT_EQ(client_->call("/photo/general", {{"date", "1999"}, {"maxNum", "10"}})["photos"].size(), 0u);
}

TEST_F(PhotoTest, TagsCreateAssignListAndDelete) {
    Json::Value recent = client_->call("/photo/tag/recent", {});
    EXPECT_EQ(recent["total"].asInt(), 2);
    EXPECT_EQ(recent["tags"].size(), 2u);
    EXPECT_TRUE(recent["tags"][0]["tagid"].isIntegral());

    Json::Value created = client_->call("/photo/tag/create", {{"tag_name", "宠物"}});
    ASSERT_EQ(codeOf(created), 0);
    std::string tag = created["tag_id"].asString();
    EXPECT_EQ(codeOf(client_->call("/photo/tag/create", {{"tag_name", "宠物"}})), 2);

    // Lists the photos carrying one tag. The id "-1" selects the photos that have no tag, which
    // lets the test watch a photo move between the two sets.
    auto tagFiles = [&](const std::string& t) {
        return client_->call("/photo/tag/tag_files", {{"cursor", "0"}, {"offset", "50"}, {"t_id[]", t}});
    };
    Json::Value untagged = tagFiles("-1");
    int untaggedBefore = untagged["total"].asInt();
    ASSERT_GT(untaggedBefore, 0);
    std::string photo = untagged["files"][0]["f_id"].asString();
    ASSERT_EQ(codeOf(client_->call("/photo/tag/file_add", {{"f_id[]", photo}, {"t_id[]", tag}})), 0);
    EXPECT_EQ(tagFiles(tag)["total"].asInt(), 1);
    // Tagging one photo must take it out of the untagged set, so that total falls by exactly one.
    EXPECT_EQ(tagFiles("-1")["total"].asInt(), untaggedBefore - 1);
    Json::Value tagsOfPhoto = client_->call("/photo/tag/file_tags", {{"fid", photo}});
    ASSERT_EQ(tagsOfPhoto["tags"].size(), 1u);
    EXPECT_EQ(tagsOfPhoto["tags"][0]["tagName"].asString(), "宠物");

    // A folder or a text file is no photo; -1 is no tag to add.
    Json::Value readme = client_->find(1, "readme.txt");
    EXPECT_EQ(codeOf(client_->call("/photo/tag/file_add", {{"f_id[]", readme["f_id"].asString()}, {"t_id[]", tag}})),
              2);
    EXPECT_EQ(codeOf(client_->call("/photo/tag/file_add", {{"f_id[]", photo}, {"t_id[]", "-1"}})), 2);

    // The photo is released while the tag still exists, so the tag can be seen empty first. Once
    // the tag is deleted, the same listing is refused with code 2 instead of coming back empty.
    ASSERT_EQ(codeOf(client_->call("/photo/tag/file_del", {{"f_id[]", photo}, {"t_id[]", tag}})), 0);
    EXPECT_EQ(tagFiles(tag)["total"].asInt(), 0);
    ASSERT_EQ(codeOf(client_->call("/photo/tag/del", {{"tag_id[]", tag}})), 0);
    EXPECT_EQ(client_->call("/photo/tag/recent", {})["total"].asInt(), 2);
    EXPECT_EQ(codeOf(tagFiles(tag)), 2);
}

}  // namespace
}  // namespace marlet::testing
