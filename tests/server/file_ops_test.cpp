// mkdir, rename, copy, move, remove, recycle bin.

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Runs the calls that create, rename, copy, move, remove and restore items, then reads the tree
// back by listing, download and used space, so an answer code alone is not enough to pass. Items
// are followed by id: a move or a restore keeps the id, while a copied file gets a new one, and a
// name clash is settled by adding "(1)". An item must go through /fm/rm before the bin calls can
// find it, and they take the same id. Apart from the quota test, which starts a server of its own,
// the tests use new accounts on the fixture's server.
class FileOpsTest : public ServerTest {};

// Repeats the field once for each id. An empty list still gives one pair with an empty value, so
// the field is present either way.
FormPairs idList(const std::string& name, const std::vector<std::int64_t>& list) {
    FormPairs form;
    for (auto id : list) form.emplace_back(name, std::to_string(id));
    if (list.empty()) form.emplace_back(name, "");
    return form;
}

// The flag only fills iscut; the caller must choose the path that goes with it.
FormPairs pasteForm(const std::vector<std::int64_t>& list, std::int64_t destination, bool cut) {
    FormPairs form = idList("f_ids[]", list);
    form.emplace_back("f_pid", std::to_string(destination));
    form.emplace_back("iscut", cut ? "true" : "false");
    return form;
}

TEST_F(FileOpsTest, MkdirCodes) {
    auto user = newUser("mkdir");
    user->mkdir(1, "taken");
    struct Case {
        std::string name;
        std::string parent;
        int code;
    };
    // Code 2 is a taken name, 3 an empty one or a character that is not allowed, 4 a name too long
    // and 5 an unknown parent. The limit lies at 256 characters: 257 are refused and 256 pass. The
    // rows fill the same folder, so a new row that expects 0 needs a name not used before.
    const Case cases[] = {
        {"fresh", "1", 0},
        {"taken", "1", 2},
        {"a:b", "1", 3},
        {"a/b", "1", 3},
        {"what?", "1", 3},
        {"", "1", 3},
        {std::string(257, 'x'), "1", 4},
        {std::string(256, 'x'), "1", 0},
        {"中文名", "1", 0},
        {"x", "99999999", 5},
    };
    for (const auto& c : cases) {
        Json::Value reply = user->call("/fm/mkdir", {{"f_name", c.name}, {"f_pid", c.parent}});
        EXPECT_EQ(codeOf(reply), c.code) << c.name;
        if (c.code == 0) {
            EXPECT_TRUE(reply["f_id"].isIntegral());
        }
    }
}

TEST_F(FileOpsTest, RenameCodes) {
    auto user = newUser("rename");
    std::int64_t file = user->upload(1, "a.txt", "a");
    user->upload(1, "b.txt", "b");
    struct Case {
        std::string id;
        std::string name;
        int code;
    };
    // The refused rows leave the file as a.txt, and the last row then renames it. An empty name
    // gets 4 here, although mkdir answers it with 3.
    const Case cases[] = {
        {std::to_string(file), "b.txt", 2},
        {std::to_string(file), "bad|name", 3},
        {std::to_string(file), "", 4},
        {std::to_string(file), std::string(300, 'y'), 4},
        {"1", "root", 5},
        {std::to_string(file), "c.txt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(user->call("/fm/rename", {{"f_id", c.id}, {"f_name", c.name}})), c.code) << c.name;
    EXPECT_FALSE(user->find(1, "c.txt").isNull());
}

TEST_F(FileOpsTest, CopyAndCutWithNameClashes) {
    auto user = newUser("paste");
    std::int64_t src = user->mkdir(1, "src");
    std::int64_t dst = user->mkdir(1, "dst");
    std::int64_t sub = user->mkdir(src, "sub");
    std::int64_t file = user->upload(sub, "deep.txt", "deep contents");
    // Files and folders share one set of names within a parent, so this file forces the copied
    // folder to become "sub (1)".
    user->upload(dst, "sub", "a file named like the folder");

    ASSERT_EQ(codeOf(user->call("/fm/copypaste", pasteForm({sub}, dst, false))), 0);
    Json::Value copied = user->find(dst, "sub (1)");
    ASSERT_FALSE(copied.isNull());
    Json::Value copiedFile = user->find(copied["f_id"].asInt64(), "deep.txt");
    ASSERT_FALSE(copiedFile.isNull());
    // The copy is an item of its own, with its own id but the same contents.
    EXPECT_NE(copiedFile["f_id"].asInt64(), file);
    EXPECT_EQ(user->download(copiedFile["f_id"].asInt64(), "").body, "deep contents");
    EXPECT_FALSE(user->find(src, "sub").isNull()) << "copy keeps the source";

    ASSERT_EQ(codeOf(user->call("/fm/cutpaste", pasteForm({file}, dst, true))), 0);
    EXPECT_TRUE(user->find(sub, "deep.txt").isNull());
    // A move keeps the id, so references held by a client stay valid.
    EXPECT_EQ(user->find(dst, "deep.txt")["f_id"].asInt64(), file);

    // sub is a child of src, so this move would cut both off from the top folder.
    EXPECT_EQ(codeOf(user->call("/fm/cutpaste", pasteForm({src}, sub, true))), 2) << "into itself";
    // The top folder cannot be copied and has its own code 5, the same as for rename and rm. The
    // unknown id below shares code 2 with the move into itself.
    EXPECT_EQ(codeOf(user->call("/fm/copypaste", pasteForm({1}, dst, false))), 5);
    EXPECT_EQ(codeOf(user->call("/fm/copypaste", pasteForm({987654}, dst, false))), 2);
}

TEST_F(FileOpsTest, CopyBeyondQuotaIsRefused) {
    TempDir dir;
    ServerProcess small(dir.path(), {"--quota", "1000"});
    ServiceClient user(small.baseUrl());
    user.signUpAndLogIn(uniqueAccount("quota"), kPassword);
    std::int64_t file = user.upload(1, "six.bin", patternBytes(600));
    // 600 + 600 is above 1,000. The copy counts in full, although its contents are already stored.
    EXPECT_EQ(codeOf(user.call("/fm/copypaste", pasteForm({file}, 1, false))), 6);
    EXPECT_EQ(user.list(1)["total"].asInt(), 1);
}

TEST_F(FileOpsTest, RemoveRestoreAndPurge) {
    auto user = newUser("trash");
    std::int64_t folder = user->mkdir(1, "keep");
    std::int64_t inner = user->mkdir(folder, "inner");
    std::int64_t file = user->upload(inner, "doc.txt", "document");
    std::int64_t other = user->upload(1, "other.txt", "other");
    EXPECT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", {1}))), 5);

    // Both files are removed on their own, so the bin gets two separate entries. doc.txt is then
    // no longer part of its folder when that is removed later.
    ASSERT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", {file, other}))), 0);
    EXPECT_TRUE(user->find(inner, "doc.txt").isNull());
    Json::Value bin = user->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}});
    EXPECT_EQ(bin["total"].asInt(), 2);
    EXPECT_EQ(user->download(file, "0-3").status, 404) << "items in the bin are not served";

    // The original folder is gone by the time the file comes back: it is made again.
    ASSERT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", {folder}))), 0);
    // Purges keep and inner for good, but not doc.txt, which went to the bin earlier as an entry
    // of its own.
    ASSERT_EQ(codeOf(user->call("/fm/trash/del", idList("f_ids[]", {folder}))), 0);
    ASSERT_EQ(codeOf(user->call("/fm/trash/resume", idList("f_ids[]", {file}))), 0);
    // Looked up by name, because folder and inner hold the ids of the purged folders.
    Json::Value keep = user->find(1, "keep");
    ASSERT_FALSE(keep.isNull());
    Json::Value again = user->find(keep["f_id"].asInt64(), "inner");
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(user->find(again["f_id"].asInt64(), "doc.txt")["f_id"].asInt64(), file);
    EXPECT_EQ(user->download(file, "").body, "document");

    EXPECT_EQ(codeOf(user->call("/fm/trash/resume", idList("f_ids[]", {file}))), 2) << "no longer in the bin";
    ASSERT_EQ(codeOf(user->call("/fm/trash/delall", {})), 0);
    EXPECT_EQ(user->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 0);
    // other.txt was still in the bin when it was emptied, so its contents are gone for good.
    EXPECT_EQ(user->download(other, "0-3").status, 404);
    // The 8 bytes of "document"; the 5 bytes of other.txt no longer count.
    EXPECT_EQ(user->call("/usr/space")["space_used"].asInt64(), 8);
}

TEST_F(FileOpsTest, RestoreAllPutsClashingNamesBesideOriginals) {
    auto user = newUser("resall");
    std::int64_t first = user->upload(1, "same.txt", "one");
    ASSERT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", {first}))), 0);
    // Takes the name while the first file is in the bin, so the restore below meets a clash.
    user->upload(1, "same.txt", "two");
    ASSERT_EQ(codeOf(user->call("/fm/trash/resumeall", {})), 0);
    // The number goes before the extension. The newer file keeps the plain name, and the restored
    // one keeps its id.
    EXPECT_EQ(user->find(1, "same (1).txt")["f_id"].asInt64(), first);
}

TEST_F(FileOpsTest, WholeBinsEmptyAndRestoreBeyondOneBatch) {
    struct Case {
        const char* path;
        int rootAfter;
    };
    // Both calls must leave the bin empty; they differ in whether the 250 folders come back to the
    // top folder.
    const Case cases[] = {{"/fm/trash/delall", 0}, {"/fm/trash/resumeall", 250}};
    for (const auto& c : cases) {
        auto user = newUser("bulk");
        std::vector<std::int64_t> folders;
        // Makes 250 separate entries in the bin, so a call that stopped after a first batch would
        // leave a total above 0.
        for (int i = 0; i < 250; ++i) folders.push_back(user->mkdir(1, "d" + std::to_string(i)));
        ASSERT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", folders))), 0);
        ASSERT_EQ(codeOf(user->call(c.path, {})), 0) << c.path;
        EXPECT_EQ(user->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 0) << c.path;
        EXPECT_EQ(user->list(1)["total"].asInt(), c.rootAfter) << c.path;
    }
}

TEST_F(FileOpsTest, PurgingALargeTreeLeavesNothing) {
    auto user = newUser("bigtree");
    std::int64_t base = user->mkdir(1, "base");
    user->upload(base, "shared contents.bin", patternBytes(1000, 4));
    for (int i = 0; i < 29; ++i) user->mkdir(base, "d" + std::to_string(i));
    std::int64_t top = user->mkdir(1, "top");
    // base is 31 items: itself, one file and 29 folders. The 21 copies add 651, so with top and
    // the original there are 683 items to purge.
    for (int i = 0; i < 21; ++i) ASSERT_EQ(codeOf(user->call("/fm/copypaste", pasteForm({base}, top, false))), 0);
    ASSERT_EQ(codeOf(user->call("/fm/rm", idList("f_ids[]", {base, top}))), 0);
    // Names the ids in the other order than /fm/rm did, so the purge cannot depend on the order of
    // removal.
    ASSERT_EQ(codeOf(user->call("/fm/trash/del", idList("f_ids[]", {top, base}))), 0);
    EXPECT_EQ(user->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 0);
    // The 22 files have the same contents but count 1,000 bytes each, so 0 is reached only if the
    // purge takes off every one of them.
    EXPECT_EQ(user->call("/usr/space")["space_used"].asInt64(), 0);
    EXPECT_EQ(user->list(1)["total"].asInt(), 0);
}

}  // namespace
}  // namespace marlet::testing
