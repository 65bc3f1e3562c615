// The demo account holds the names and sizes real users have, as the service's calls show them.

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Starts one server with demo data and reads the demo account through the ordinary calls, to check
// that unusual names, a folder of 10,000 files and a 5 GiB file come through unchanged. The tests
// share one logged-in client, and entryAt leads them from the top folder to an entry by exact
// names. The big file is checked by its reported size, by ranged downloads and by the disk blocks
// it takes.
constexpr std::int64_t kFiveGiB = std::int64_t{5} * 1024 * 1024 * 1024;

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Keeps its own directory, server and client for the whole suite. They build on one another in
// that order, since the server needs the path and the client needs the address. What one test
// uploads stays visible to those that run later.
class DemoDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        // A quota below what the demo holds: the demo account must take uploads all the same.
        server_ =
            std::make_unique<ServerProcess>(dir_->path(), std::vector<std::string>{"--demo", "--quota", "1048576"});
        client_ = std::make_unique<ServiceClient>(server_->baseUrl());
        ASSERT_EQ(codeOf(client_->login("demo@marlet.local", "marlet-demo")), 0);
    }
    static void TearDownTestSuite() {
        // Released in the reverse order of creation, so the server has stopped before the
        // directory it writes to goes away.
        client_.reset();
        server_.reset();
        dir_.reset();
    }

    // The entry at the end of a path of names from the top (each matched byte for byte), or null.
    static Json::Value entryAt(const std::vector<std::string>& path) {
        Json::Value entry;
        std::int64_t folder = 1;
        for (const auto& name : path) {
            entry = client_->find(folder, name);
            // Stops at the first name that is not found, so null can mean a gap anywhere in the
            // path. An empty path gives null too.
            if (entry.isNull()) return entry;
            folder = entry["f_id"].asInt64();
        }
        return entry;
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline std::unique_ptr<ServerProcess> server_;
    static inline std::unique_ptr<ServiceClient> client_;
};

TEST_F(DemoDataTest, NamesOfRealUsersListByteForByte) {
    std::vector<std::string> chain;
    // The level is part of the name, so a folder at the wrong depth is not found.
    for (int level = 1; level <= 30; ++level) chain.push_back("第" + std::to_string(level) + "层");
    std::vector<std::string> bottom = chain;
    bottom.emplace_back("最深处.txt");
    // Four characters of 3 bytes each in UTF-8 make 12 bytes; 21 times 12 is 252, and ".md" brings
    // it to 255.
    const std::string bytes255 = repeat("长文件名", 21) + ".md";
    ASSERT_EQ(bytes255.size(), 255u);
    // 63 times 4 characters and the 4 of ".txt" make 256 characters but 760 bytes, so this name
    // passes only if the limit counts characters.
    const std::string chars256 = repeat("名字最长", 63) + ".txt";
    const std::vector<std::string> documents = {"电脑备份", "我的文档"};
    auto inDocuments = [&](const std::string& name) {
        auto path = documents;
        path.push_back(name);
        return path;
    };
    struct Case {
        const char* what;
        std::vector<std::string> path;
        bool isDir;
    };
    // Readme.txt and README.txt lie in the same folder, so treating names without regard to case
    // would lose one. Dropping the variation selector of an emoji would change the bytes, and the
    // lookup would fail.
    const Case cases[] = {
        {"Chinese folders", documents, true},
        {"Chinese file", inDocuments("报告.doc"), false},
        {"spaces and digits", inDocuments("季度 总结 2026.xlsx"), false},
        {"emoji with a variation selector", {"旅行 照片 🏖️"}, true},
        {"emoji within a folder", {"旅行 照片 🏖️", "🌊 海边 日记.txt"}, false},
        {"emoji first", {"🎉 派对 清单.txt"}, false},
        {"mixed case", inDocuments("Readme.txt"), false},
        {"same name in capitals", inDocuments("README.txt"), false},
        {"255 bytes", inDocuments(bytes255), false},
        {"256 characters, the longest name taken", inDocuments(chars256), false},
        {"30 levels of folders", chain, true},
        {"a file below 30 levels", bottom, false},
    };
    for (const auto& c : cases) {
        Json::Value entry = entryAt(c.path);
        ASSERT_FALSE(entry.isNull()) << c.what;
        EXPECT_EQ(entry["f_type"].asInt(), c.isDir ? 0 : 1) << c.what;
    }
}

TEST_F(DemoDataTest, TenThousandFilesPageThroughToTheirTotal) {
    Json::Value crowded = entryAt({"电脑备份", "一万个文件"});
    ASSERT_FALSE(crowded.isNull());
    std::set<std::string> names;
    std::int64_t cursor = 0;
    // 20 full pages hold the files and the 21st is empty, which ends the loop. The bound of 100
    // only stops a server that keeps sending entries.
    for (int pages = 0; pages < 100; ++pages) {
        Json::Value page = client_->list(crowded["f_id"].asInt64(), cursor, 500);
        ASSERT_EQ(codeOf(page), 0);
        // The total is that of the folder, not of the page, and must hold even on the empty page
        // past the end.
        ASSERT_EQ(page["total"].asInt64(), 10000) << "at " << cursor;
        if (page["files"].empty()) break;
        for (const auto& entry : page["files"]) names.insert(entry["f_name"].asString());
        // Moves on by the entries received, not by 500, so a shorter page would leave no gap.
        cursor += page["files"].size();
    }
    EXPECT_EQ(cursor, 10000);
    EXPECT_EQ(names.size(), 10000u) << "pages overlap";
    // The numbers are padded to five digits, so the byte order of the set is also their numeric
    // order.
    EXPECT_EQ(*names.begin(), "文件 00001.txt");
    EXPECT_EQ(*names.rbegin(), "文件 10000.txt");
}

TEST_F(DemoDataTest, FiveGiBFileHoldsItsSizeEverywhereAndIsSparseOnDisk) {
    Json::Value listed = client_->find(1, "大文件 5GB.bin");
    ASSERT_FALSE(listed.isNull());
    EXPECT_EQ(listed["f_size"].asInt64(), kFiveGiB);
    std::int64_t id = listed["f_id"].asInt64();
    Json::Value info = client_->call("/fm/getFileInfo", {{"f_id", std::to_string(id)}});
    EXPECT_EQ(info["files"][0]["f_size"].asInt64(), kFiveGiB);

    // Zeros but for a text at the very end, so a read that lands below 4 GiB shows.
    const std::string zeros(16, '\0');
    // 2 zeros and 14 characters make the 16 bytes of the last ranges. The zeros need the count
    // constructor, since a literal would end at the first one.
    const std::string tail = std::string(2, '\0') + "end of 5 GiB.\n";
    struct Case {
        const char* what;
        const char* range;
        long status;
        std::string body;
    };
    // 4 GiB is 4294967296, so the second range takes 8 bytes on either side. An offset cut to 32
    // bits would turn 5368709104 into 1073741808 and read zeros instead of the text. The file ends
    // at byte 5368709119, so a range that starts one later gets 416.
    const Case cases[] = {
        {"the first bytes", "0-15", 206, zeros},
        {"across 4 GiB", "4294967288-4294967303", 206, zeros},
        {"the last bytes", "5368709104-5368709119", 206, tail},
        {"the last bytes by suffix", "-16", 206, tail},
        {"past the end", "5368709120-5368709135", 416, ""},
    };
    for (const auto& c : cases) {
        HttpReply reply = client_->download(id, c.range);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body, c.body) << c.what;
    }

    bool sawBlob = false;
    for (const auto& file : std::filesystem::directory_iterator(dir_->path() / "blobs")) {
        struct stat st {};
        ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
        // The blob is recognised by its length, as the calls used here do not give its file name.
        if (st.st_size != kFiveGiB) continue;
        sawBlob = true;
        // st_blocks counts allocated units of 512 bytes, while st_size is the length including
        // holes. Less than 1 MiB may be in use for the 5 GiB.
        EXPECT_LT(st.st_blocks * 512, 1024 * 1024) << "the big file takes real disk";
    }
    EXPECT_TRUE(sawBlob);

    // At least, because the other demo files count as well.
    EXPECT_GE(client_->call("/usr/space")["space_used"].asInt64(), kFiveGiB);
    EXPECT_GT(client_->upload(1, "上传 测试.txt", "after the big file"), 0);
}

}  // namespace
}  // namespace marlet::testing
