// A user never sees or changes another user's items by guessing ids, in any call family.

#include <functional>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Plays one account against another. The owner stores a folder, a file and a binned item, and a
// second account then sends those ids to the listing, changing, sharing, photo and transfer calls.
// Most checks set the answer beside the one for an id that no item has, so a reply can neither
// succeed nor reveal that the id exists. The owner then reads the same data back, which catches a
// call that answered with an error but still had an effect. The second test repeats the transfer
// checks with a session that was logged out.
class AuthorizationTest : public ServerTest {};

TEST_F(AuthorizationTest, GuessedIdsBehaveLikeMissingIds) {
    auto owner = newUser("owner");
    auto intruder = newUser("intr");
    std::int64_t folder = owner->mkdir(1, "private");
    std::int64_t file = owner->upload(folder, "secret.jpg", "secret bytes");
    std::int64_t binned = owner->upload(1, "binned.txt", "old");
    ASSERT_EQ(codeOf(owner->call("/fm/rm", {{"f_ids[]", std::to_string(binned)}})), 0);
    // The comparison only means something while no item has this id, so it must stay far above the
    // ids the server hands out during a run.
    const std::int64_t missing = 99999999;

    // Each call once with the other user's id and once with an id that does not exist:
    // the answers must not differ.
    struct Probe {
        std::string path;
        bool onFolder;  // probes with the folder's id, else with the file's
        // Builds the whole form from the id, so the guessed and the absent call differ in that one
        // value and a different code cannot come from another field.
        std::function<FormPairs(std::int64_t)> form;
    };
    auto id = [](std::int64_t v) { return std::to_string(v); };
    const Probe probes[] = {
        {"/fm", true,
         [&](std::int64_t v) {
             return FormPairs{{"cursor", "0"}, {"f_id", id(v)}, {"offset", "50"}};
         }},
        {"/fm/getFileInfo", false,
         [&](std::int64_t v) {
             return FormPairs{{"f_id", id(v)}};
         }},
        {"/fm/mkdir", true,
         [&](std::int64_t v) {
             return FormPairs{{"f_name", "x"}, {"f_pid", id(v)}};
         }},
        {"/fm/rename", false,
         [&](std::int64_t v) {
             return FormPairs{{"f_id", id(v)}, {"f_name", "mine"}};
         }},
        {"/fm/copypaste", false,
         [&](std::int64_t v) {
             // The destination 1 is the caller's own top folder, which leaves the source item as
             // the one foreign id in the form.
             return FormPairs{{"f_ids[]", id(v)}, {"f_pid", "1"}, {"iscut", "false"}};
         }},
        {"/fm/cutpaste", false,
         [&](std::int64_t v) {
             return FormPairs{{"f_ids[]", id(v)}, {"f_pid", "1"}, {"iscut", "true"}};
         }},
        {"/fm/rm", false,
         [&](std::int64_t v) {
             return FormPairs{{"f_ids[]", id(v)}};
         }},
        {"/fm/search", true,
         [&](std::int64_t v) {
             return FormPairs{{"cursor", "0"}, {"f_pid", id(v)}, {"f_queryparam", "s"}, {"offset", "9"}};
         }},
        {"/fm/upload/verify", true,
         [&](std::int64_t v) {
             return FormPairs{{"f_name", "n"}, {"f_pid", id(v)}, {"f_size", "3"}};
         }},
        {"/share", true,
         [&](std::int64_t v) {
             return FormPairs{{"cursor", "0"}, {"f_id", id(v)}, {"offset", "50"}};
         }},
        {"/share/create", true,
         [&](std::int64_t v) {
             return FormPairs{{"f_id", id(v)}, {"member_accounts[]", ""}};
         }},
        {"/share/cancel", false,
         [&](std::int64_t v) {
             return FormPairs{{"f_id", id(v)}};
         }},
        {"/share/members", false,
         [&](std::int64_t v) {
             return FormPairs{{"cursor", "0"}, {"f_id", id(v)}, {"offset", "9"}};
         }},
        {"/photo/tag/file_tags", false,
         [&](std::int64_t v) {
             return FormPairs{{"fid", id(v)}};
         }},
    };
    for (const auto& probe : probes) {
        Json::Value guessed = intruder->call(probe.path, probe.form(probe.onFolder ? folder : file));
        Json::Value absent = intruder->call(probe.path, probe.form(missing));
        // Equal codes alone would also hold if both calls succeeded, so the guessed call must fail
        // as well.
        EXPECT_NE(codeOf(guessed), 0) << probe.path;
        EXPECT_EQ(codeOf(guessed), codeOf(absent)) << probe.path;
    }
    // Bin entries of another user.
    for (const char* path : {"/fm/trash/del", "/fm/trash/resume", "/share/trash/del"}) {
        // Only equality is asked for here, not failure, since either code is fine if both ids get
        // it. Whether the binned item survived shows in the owner's bin total at the end.
        EXPECT_EQ(codeOf(intruder->call(path, {{"f_ids[]", id(binned)}})),
                  codeOf(intruder->call(path, {{"f_ids[]", id(missing)}})))
            << path;
    }
    // Succeeds because it works on the caller's own bin, which is empty. The owner's bin must
    // still hold its item afterwards.
    EXPECT_EQ(codeOf(intruder->call("/fm/trash/delall", {})), 0);
    EXPECT_EQ(intruder->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 0);

    // Transfers: no bytes, an error status, the same as for a missing id.
    for (const char* path : {"/fm/download/new", "/fm/download"}) {
        HttpReply guessed = intruder->download(file, "0-3", path);
        EXPECT_EQ(guessed.status, intruder->download(missing, "0-3", path).status);
        EXPECT_TRUE(guessed.body.empty());
    }
    HttpReply thumb = intruder->thumbnail(file);
    EXPECT_GE(thumb.status, 400);
    EXPECT_TRUE(thumb.body.empty());
    // An empty s_name opens a session of the intruder's own, and the MD5 below fits the three
    // bytes, so the piece is not turned away for a bad session or checksum.
    std::string sname = intruder->call("/fm/upload/state", {{"s_name", ""}})["sname"].asString();
    EXPECT_NE(codeOf(intruder->postPiece(folder, "planted.txt", sname, 0, md5Hex("abc"), "abc")), 0);

    // Photos and the shared space show nothing of the owner.
    EXPECT_EQ(intruder->call("/photo/timeline", {})["timeline"].asString(), "");
    EXPECT_EQ(intruder->call("/share", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 0);

    // And the owner's data is untouched.
    EXPECT_EQ(owner->download(file, "").body, "secret bytes");
    // The one entry is secret.jpg. A folder "x" from the mkdir probe or planted.txt from the piece
    // would make it 2.
    EXPECT_EQ(owner->list(folder)["total"].asInt(), 1);
    // Still just binned.txt: a removed secret.jpg would raise the total to 2, and a purge or
    // restore would lower it to 0.
    EXPECT_EQ(owner->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 1);
}

TEST_F(AuthorizationTest, ExpiredSessionCannotTransfer) {
    auto user = newUser("expired");
    // Stored while the session is valid, so that the download below fails because of the logout
    // and not for want of a file.
    std::int64_t file = user->upload(1, "f.txt", "data");
    ASSERT_EQ(codeOf(user->call("/usr/logout")), 0);
    HttpReply reply = user->download(file, "0-1");
    EXPECT_GE(reply.status, 400);
    EXPECT_TRUE(reply.body.empty());
    // A download shows the refusal in its HTTP status, while a posted piece gets it as code 401 in
    // the JSON answer.
    EXPECT_EQ(codeOf(user->postPiece(1, "f2.txt", "whatever", 0, md5Hex("x"), "x")), 401);
}

}  // namespace
}  // namespace marlet::testing
