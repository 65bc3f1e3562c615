// Hostile clients against the data side: the quota, open uploads, verify, amplifying calls, and
// what a crash or an abandoned upload leaves on disk.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Pushes servers with small limits until they refuse, and lets uploads expire or kills the process
// to see what stays on disk. An upload runs in a fixed order: verify announces name and size,
// state with an empty s_name opens a session, and pieces are then posted under that session. The
// table tests give each row a new account, so what one row uses up does not count against the
// next. The two expiry tests start servers on directories of their own, because they change time
// limits or edit the files between two runs.
constexpr std::int64_t kQuota = 1000000;
// The bytes sent in one full piece, so a second piece starts at this offset.
constexpr size_t kPiece = 102400;

// Small limits, so that each is reached with a few calls.
const std::vector<std::string> kLimitArgs = {"--quota",
                                             std::to_string(kQuota),
                                             "--max-open-uploads",
                                             "3",
                                             "--max-items",
                                             "12",
                                             "--max-copy-items",
                                             "6",
                                             "--max-list-items",
                                             "50"};

// The static SetUpTestSuite declared here runs in place of one in ServerTest and fills the
// inherited dir_ and server_ with a server that uses kLimitArgs. The directory must exist first,
// because the server is given its path. The tests of the suite share this server, so limits that
// count per user need new accounts.
class DataLimitsTest : public ServerTest {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(dir_->path(), kLimitArgs);
    }
};

// Announces an upload. The tests expect 0 when the announcement is accepted, 5 when the user's own
// recent upload is already there, 6 when the quota would be passed and 7 when too many
// announcements are open.
Json::Value verify(ServiceClient& c, std::int64_t folder, const std::string& name, const std::string& size) {
    return c.call("/fm/upload/verify", {{"f_name", name}, {"f_pid", std::to_string(folder)}, {"f_size", size}});
}

Json::Value verify(ServiceClient& c, std::int64_t folder, const std::string& name, std::int64_t size) {
    return verify(c, folder, name, std::to_string(size));
}

// An empty sname asks for a new session. For a known one the answer repeats the name and gives in
// skip how many bytes are already stored; for an expired one the name that comes back differs.
Json::Value state(ServiceClient& c, const std::string& sname) {
    return c.call("/fm/upload/state", {{"s_name", sname}});
}

// If a refusal carries no sname, jsoncpp turns the null value into an empty string, so callers can
// test for empty.
std::string newSession(ServiceClient& c) { return state(c, "")["sname"].asString(); }

// Counts the unfinished pieces of the whole server, not of one user.
std::int64_t partialBytes(const std::filesystem::path& dataDir) {
    std::int64_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "partial"))
        total += static_cast<std::int64_t>(entry.file_size());
    return total;
}

FormPairs repeated(const std::string& name, const std::vector<std::string>& values) {
    FormPairs form;
    for (const auto& value : values) form.emplace_back(name, value);
    return form;
}

// The cut flag only sets the iscut field. The caller must also pick the matching path,
// /fm/cutpaste or /fm/copypaste.
FormPairs pasteForm(std::int64_t item, std::int64_t destination, bool cut) {
    return {{"f_ids[]", std::to_string(item)}, {"f_pid", std::to_string(destination)}, {"iscut", cut ? "1" : "0"}};
}

// A table row. run gets a newly made user, may check steps on the way itself, and returns the
// value to compare with expected; in one row that is a byte count instead of a code.
struct Attack {
    const char* what;
    std::function<int(ServiceClient&)> run;  // the code of the answer that matters
    int expected;
};

TEST_F(DataLimitsTest, QuotaHoldsAgainstAnnouncementsAndOpenUploads) {
    // Two full pieces, 204,800 bytes, so that posting one of them leaves the upload open.
    const std::string content = patternBytes(2 * kPiece, 3);
    const Attack attacks[] = {
        {"a second 900,000-byte announcement while the first is open",
         [](ServiceClient& c) {
             EXPECT_EQ(codeOf(verify(c, 1, "a.bin", 900000)), 0);
             // 900,000 + 900,000 is above the quota of 1,000,000 although no byte has been sent:
             // an open announcement reserves its full size.
             return codeOf(verify(c, 1, "b.bin", 900000));
         },
         6},
        {"pieces for the refused announcement",
         [&](ServiceClient& c) {
             verify(c, 1, "a.bin", 900000);
             verify(c, 1, "b.bin", 900000);
             // The session itself is valid, so code 4 comes from b.bin having no accepted
             // announcement. The MD5 is that of the whole contents, while the bytes are only the
             // first piece.
             return codeOf(c.postPiece(1, "b.bin", newSession(c), 0, md5Hex(content), content.substr(0, kPiece)));
         },
         4},
        {"the largest size once a file is stored",
         [](ServiceClient& c) {
             c.upload(1, "small.txt", "stored");
             // This is the largest signed 64-bit value. With the 6 bytes of small.txt already in
             // use, a plain sum of used and announced bytes would overflow instead of exceeding
             // the quota, which is why a file is stored first.
             return codeOf(verify(c, 1, "huge.bin", "9223372036854775807"));
         },
         6},
        {"a fourth open announcement",
         [](ServiceClient& c) {
             for (const char* name : {"1.bin", "2.bin", "3.bin"}) EXPECT_EQ(codeOf(verify(c, 1, name, 10)), 0);
             // Changes the size of an entry that is already counted, so it passes even with all
             // three places taken.
             EXPECT_EQ(codeOf(verify(c, 1, "3.bin", 11)), 0) << "an open announcement may change";
             return codeOf(verify(c, 1, "4.bin", 10));
         },
         7},
        {"a fourth open upload session",
         [](ServiceClient& c) {
             // No file is announced here, so the 7 below shows that open sessions have a limit of
             // their own.
             for (int i = 0; i < 3; ++i) EXPECT_FALSE(newSession(c).empty());
             return codeOf(state(c, ""));
         },
         7},
        {"a second session for the same file, then the first one again",
         [&](ServiceClient& c) {
             verify(c, 1, "twice.bin", static_cast<std::int64_t>(content.size()));
             std::string first = newSession(c), second = newSession(c);
             EXPECT_EQ(codeOf(c.postPiece(1, "twice.bin", first, 0, md5Hex(content), content.substr(0, kPiece))), 0);
             // This piece takes the file over. Both sessions work until now, so the order of these
             // two calls decides which one survives.
             EXPECT_EQ(codeOf(c.postPiece(1, "twice.bin", second, 0, md5Hex(content), content.substr(0, kPiece))), 0);
             // The first session went with its pieces: one file never holds two partial copies.
             return codeOf(c.postPiece(1, "twice.bin", first, kPiece, md5Hex(content), content.substr(kPiece)));
         },
         2},
        {"changed contents in the same session",
         [&](ServiceClient& c) {
             verify(c, 1, "edited.bin", static_cast<std::int64_t>(content.size()));
             std::string sname = newSession(c);
             c.postPiece(1, "edited.bin", sname, 0, md5Hex(content), content.substr(0, kPiece));
             // The new MD5 marks other contents, and offset 0 starts them afresh. That the bytes
             // do not fit this MD5 cannot show yet, because half of the file has still to come.
             int code = codeOf(c.postPiece(1, "edited.bin", sname, 0, md5Hex("other"), content.substr(0, kPiece)));
             EXPECT_EQ(state(c, sname)["sname"].asString(), sname) << "the session is not its own rival";
             return code;
         },
         0},
        {"a smaller size announced after pieces were stored",
         [&](ServiceClient& c) {
             verify(c, 1, "shrunk.bin", static_cast<std::int64_t>(content.size()));
             std::string sname = newSession(c);
             c.postPiece(1, "shrunk.bin", sname, 0, md5Hex(content), content.substr(0, kPiece));
             EXPECT_EQ(codeOf(verify(c, 1, "shrunk.bin", 10)), 0);
             // Returns skip, not a code. The stored 102,400 bytes are more than the 10 now
             // announced, so they must be dropped and the upload begins again at 0.
             return static_cast<int>(state(c, sname)["skip"].asInt64());
         },
         0},
        {"the last piece after the item limit filled up",
         [](ServiceClient& c) {
             EXPECT_EQ(codeOf(verify(c, 1, "late.txt", 4)), 0);
             std::string sname = newSession(c);
             // Fills --max-items after the announcement was accepted, so the limit has to be
             // checked again when the file is recorded. The four bytes of "late" are the whole
             // file, which makes the next piece the last.
             for (int i = 0; i < 12; ++i) c.mkdir(1, "d" + std::to_string(i));
             return codeOf(c.postPiece(1, "late.txt", sname, 0, md5Hex("late"), "late"));
         },
         8},
    };
    for (const auto& attack : attacks) {
        auto user = newUser("quota");
        EXPECT_EQ(attack.run(*user), attack.expected) << attack.what;
        // Checked after each row, since a call can give the expected code and still have stored
        // too much.
        EXPECT_LE(user->call("/usr/space")["space_used"].asInt64(), kQuota) << attack.what;
    }
    // The sum covers the accounts of all rows together and still fits one user's quota, because
    // the rows that leave data behind hold just one piece each.
    EXPECT_LE(partialBytes(dataDir()), kQuota) << "unfinished pieces stay within what the quota allowed";
}

TEST_F(DataLimitsTest, AnnouncementsAtOnceShareOneQuota) {
    auto user = newUser("race");
    std::atomic<int> accepted = 0;
    std::vector<std::thread> racers;
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the loop goes on changing it while the threads run.
        racers.emplace_back([&, i] {
            // Each thread has its own client but the same user id and token, so the three
            // announcements compete for one quota.
            ServiceClient same(url());
            same.useSession(user->userId(), user->token());
            if (codeOf(verify(same, 1, "race" + std::to_string(i) + ".bin", 900000)) == 0) ++accepted;
        });
    }
    for (auto& racer : racers) racer.join();
    // Two times 900,000 is already too much, so just one may win. If the server checked the quota
    // and reserved the size in separate steps, several threads could see it unused.
    EXPECT_EQ(accepted, 1);
}

TEST_F(DataLimitsTest, AmplifyingCallsAreBounded) {
    const Attack attacks[] = {
        {"10,000 copies of one photo id and one tag id",
         [](ServiceClient& c) {
             std::string photo = std::to_string(c.upload(1, "p.png", "not really a picture"));
             std::string tag = c.call("/photo/tag/create", {{"tag_name", "t"}})["tag_id"].asString();
             // About 210 KB, sent as the attack sent it: not labelled as a form, which the HTTP
             // layer would cap at 8 KB before the handler sees it.
             std::string body;
             // The same pair is repeated, so only one distinct photo and one distinct tag remain.
             // That stays below --max-list-items, and the expected code is 0.
             for (int i = 0; i < 10000; ++i) body += "f_id[]=" + photo + "&t_id[]=" + tag + "&";
             HeaderPairs headers = {{"usr_id", c.userId()}, {"usr_token", c.token()}, {"Content-Type", "text/plain"}};
             int code = codeOf(parseReply(c.post("/photo/tag/file_add", body, headers).body));
             // One entry shows that the repeats created a single link between photo and tag.
             EXPECT_EQ(c.call("/photo/tag/file_tags", {{"fid", photo}})["total"].asInt(), 1);
             return code;
         },
         0},
        {"51 distinct ids in one list",
         [](ServiceClient& c) {
             std::vector<std::string> ids;
             // One more than the 50 of --max-list-items. The ids need not exist, since 400 is the
             // answer to the length of the list.
             for (int i = 0; i < 51; ++i) ids.push_back(std::to_string(5000 + i));
             return codeOf(c.call("/fm/rm", repeated("f_ids[]", ids)));
         },
         400},
        {"8 photos times 7 tags",
         [](ServiceClient& c) {
             FormPairs form;
             // Both lists are short, but 8 times 7 makes 56 links, above 50: the limit holds for
             // the product as well.
             for (int i = 0; i < 8; ++i) form.emplace_back("f_id[]", std::to_string(5000 + i));
             for (int i = 0; i < 7; ++i) form.emplace_back("t_id[]", std::to_string(6000 + i));
             return codeOf(c.call("/photo/tag/file_add", form));
         },
         400},
        {"a folder copied into itself",
         [](ServiceClient& c) {
             std::int64_t folder = c.mkdir(1, "f");
             return codeOf(c.call("/fm/copypaste", pasteForm(folder, folder, false)));
         },
         2},
        {"a folder copied into its own subfolder",
         [](ServiceClient& c) {
             std::int64_t folder = c.mkdir(1, "f");
             // The destination lies two levels below the source, so comparing it with the source
             // or its direct children would not be enough. The server has to look at the whole
             // chain of parents.
             std::int64_t inner = c.mkdir(c.mkdir(folder, "g"), "h");
             int code = codeOf(c.call("/fm/copypaste", pasteForm(folder, inner, false)));
             EXPECT_EQ(c.list(inner)["total"].asInt(), 0);
             return code;
         },
         2},
        {"a folder moved into its own subfolder",
         [](ServiceClient& c) {
             std::int64_t folder = c.mkdir(1, "f");
             return codeOf(c.call("/fm/cutpaste", pasteForm(folder, c.mkdir(folder, "g"), true)));
         },
         2},
        {"a thirteenth folder",
         [](ServiceClient& c) {
             for (int i = 0; i < 12; ++i) c.mkdir(1, "d" + std::to_string(i));
             return codeOf(c.call("/fm/mkdir", {{"f_name", "one more"}, {"f_pid", "1"}}));
         },
         6},
        {"copies doubling a tree up to the item limit",
         [](ServiceClient& c) {
             std::int64_t folder = c.mkdir(1, "f");
             c.mkdir(folder, "g");
             int code = 0;
             // A round adds two items, f and g. Starting from 2, five copies reach the limit of 12
             // and the sixth is refused with 6. The bound of ten rounds only ends the loop if no
             // refusal comes.
             for (int round = 0; round < 10 && code == 0; ++round)
                 code = codeOf(c.call("/fm/copypaste", pasteForm(folder, 1, false)));
             // The original and the five copies that fit.
             EXPECT_LE(c.list(1)["total"].asInt(), 6);
             return code;
         },
         6},
        {"one copy of seven items",
         [](ServiceClient& c) {
             std::int64_t folder = c.mkdir(1, "f");
             // The folder and its six children are seven items, one above --max-copy-items. The
             // copy would also bring the user to 14 items, above --max-items, so the expected 8
             // shows that the copy limit is answered first.
             for (int i = 0; i < 6; ++i) c.mkdir(folder, "g" + std::to_string(i));
             return codeOf(c.call("/fm/copypaste", pasteForm(folder, 1, false)));
         },
         8},
    };
    for (const auto& attack : attacks) {
        auto user = newUser("amp");
        EXPECT_EQ(attack.run(*user), attack.expected) << attack.what;
    }
}

TEST_F(DataLimitsTest, VerifyReportsOnlyTheUsersOwnRecentUpload) {
    auto owner = newUser("vown");
    ServiceClient member(url());
    // The account name is kept because /share/create needs it to name the member.
    std::string memberAccount = uniqueAccount("vmem");
    member.signUpAndLogIn(memberAccount, kPassword);
    std::int64_t shared = owner->mkdir(1, "shared");
    ASSERT_EQ(
        codeOf(owner->call("/share/create", {{"f_id", std::to_string(shared)}, {"member_accounts[]", memberAccount}})),
        0);
    owner->upload(shared, "report.txt", "12345");
    std::int64_t own = owner->upload(1, "mine.txt", "abcde");
    std::int64_t elsewhere = owner->mkdir(1, "elsewhere");
    // Puts a file of the same name and size where the user never uploaded one; the next two calls
    // do the reverse and empty the place of an upload.
    ASSERT_EQ(codeOf(owner->call("/fm/copypaste", pasteForm(own, elsewhere, false))), 0);
    std::int64_t moved = owner->upload(1, "moved.txt", "abcde");
    ASSERT_EQ(codeOf(owner->call("/fm/cutpaste", pasteForm(moved, elsewhere, true))), 0);

    struct Case {
        const char* what;
        ServiceClient& who;
        std::int64_t folder;
        const char* name;
        std::int64_t size;
        int expected;
    };
    // Code 5 needs the same user, folder, name and size and a file that is still in place. The
    // other rows each break one of these and are accepted as new announcements. Three of those
    // belong to the owner, which is exactly --max-open-uploads, so a further accepted row for the
    // owner would get 7.
    const Case cases[] = {
        {"own upload just finished", *owner, 1, "mine.txt", 5, 5},
        {"same name, other size", *owner, 1, "mine.txt", 6, 0},
        {"a copy of it that no upload made", *owner, elsewhere, "mine.txt", 5, 0},
        {"own upload moved away since", *owner, 1, "moved.txt", 5, 0},
        {"the share owner's file of that name and size", member, shared, "report.txt", 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(codeOf(verify(c.who, c.folder, c.name, c.size)), c.expected) << c.what;
}

TEST(UploadExpiryTest, AbandonedUploadsAndOldAnswersExpire) {
    TempDir dir;
    // The short expiry lets the test wait for the clean-up, and the window of 0 makes a finished
    // upload count as old straight away.
    ServerProcess server(dir.path(), {"--upload-expiry", "1", "--verify-done-window", "0"});
    ServiceClient user(server.baseUrl());
    user.signUpAndLogIn(uniqueAccount("expiry"), kPassword);
    ASSERT_EQ(codeOf(verify(user, 1, "done.txt", 4)), 0);
    std::string done = newSession(user);
    std::int64_t id = user.postPiece(1, "done.txt", done, 0, md5Hex("done"), "done")["fid"].asInt64();
    EXPECT_EQ(codeOf(verify(user, 1, "done.txt", 4)), 0) << "outside the window verify asks for the file again";
    // The client that missed the answer then finds the finished upload; its announcement goes.
    EXPECT_EQ(user.postPiece(1, "done.txt", done, 4, md5Hex("done"), "")["fid"].asInt64(), id);
    // The server runs without --quota, so this must equal its default or the checks below fail.
    constexpr std::int64_t kDefaultQuota = 10LL * 1024 * 1024 * 1024;
    // The 4 bytes of done.txt and this size fill the quota exactly. If the repeated announcement
    // of done.txt were still open, its 4 bytes would push this call to 6.
    EXPECT_EQ(codeOf(verify(user, 1, "rest.bin", kDefaultQuota - 4)), 0) << "only the stored file counts";
    EXPECT_EQ(codeOf(verify(user, 1, "more.bin", 1)), 6);
    // Accepted although the quota is full, because the old reservation is taken off before the new
    // size is counted. That also makes room for left.bin below.
    EXPECT_EQ(codeOf(verify(user, 1, "rest.bin", 1)), 0) << "a new size replaces the reservation";

    std::string contents = patternBytes(2 * kPiece);
    ASSERT_EQ(codeOf(verify(user, 1, "left.bin", static_cast<std::int64_t>(contents.size()))), 0);
    std::string sname = newSession(user);
    ASSERT_EQ(codeOf(user.postPiece(1, "left.bin", sname, 0, md5Hex(contents), contents.substr(0, kPiece))), 0);
    // Without this check the wait below could end at once and prove nothing.
    ASSERT_GT(partialBytes(dir.path()), 0);
    // The server cleans up in its own time, so the test looks every 200 ms and gives up after 30
    // seconds. The check after the loop reports a timeout.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (partialBytes(dir.path()) > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(partialBytes(dir.path()), 0);
    EXPECT_NE(state(user, sname)["sname"].asString(), sname) << "the expired upload is forgotten";
    // The bytes and offset would have been right for the old session, so code 2 is due to the
    // session being gone.
    EXPECT_EQ(codeOf(user.postPiece(1, "left.bin", sname, kPiece, md5Hex(contents), contents.substr(kPiece))), 2);
}

TEST(UploadExpiryTest, CrashLeftoversAreCollectedAndAPromotedUploadCompletes) {
    TempDir dir;
    auto server = std::make_unique<ServerProcess>(dir.path());
    ServiceClient user(server->baseUrl());
    user.signUpAndLogIn(uniqueAccount("orphan"), kPassword);
    // The counterpart to the leftovers: a blob that a row refers to must survive the collection.
    std::int64_t kept = user.upload(1, "kept.txt", "kept");
    // Ten bytes more than one piece, so the upload is still open when the server is killed.
    std::string contents = patternBytes(kPiece + 10, 9);
    ASSERT_EQ(codeOf(verify(user, 1, "cut.bin", static_cast<std::int64_t>(contents.size()))), 0);
    std::string sname = newSession(user);
    ASSERT_EQ(codeOf(user.postPiece(1, "cut.bin", sname, 0, md5Hex(contents), contents.substr(0, kPiece))), 0);
    // SIGKILL cannot be handled, so the server gets no chance to tidy up. The directory is changed
    // by hand only after this.
    server->stop(SIGKILL);

    // What a crash leaves: the finished upload renamed into place but not yet recorded, and
    // files no row refers to.
    std::filesystem::remove(dir.path() / "partial" / sname);
    // The session name is the file name in both partial and blobs. The temporary stream closes at
    // the end of the statement, so the contents are written out before the server starts again.
    std::ofstream(dir.path() / "blobs" / sname, std::ios::binary) << contents;
    for (const char* leftover : {"blobs/0123abcd", "blobs/0123abcd.77.tmp", "partial/fedc3210", "thumbs/0123abcd.png"})
        std::ofstream(dir.path() / leftover) << "leftover";

    // The leftovers are looked for right after this, so the server must have collected them by the
    // time it is ready for use.
    server = std::make_unique<ServerProcess>(dir.path());
    ServiceClient again(server->baseUrl());
    // Uses the session from before the crash, which therefore has to outlive the restart.
    again.useSession(user.userId(), user.token());
    for (const char* leftover : {"blobs/0123abcd", "blobs/0123abcd.77.tmp", "partial/fedc3210", "thumbs/0123abcd.png"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / leftover)) << leftover;
    EXPECT_EQ(again.download(kept, "").body, "kept");
    // 102,410 bytes, although only 102,400 were ever posted: the size comes from the file found in
    // blobs.
    ASSERT_EQ(state(again, sname)["skip"].asInt64(), static_cast<std::int64_t>(contents.size()));
    ASSERT_EQ(codeOf(verify(again, 1, "cut.bin", static_cast<std::int64_t>(contents.size()))), 0);
    // An empty piece at the end offset sends nothing new but gives the server the occasion to
    // record the finished file and answer with its fid.
    Json::Value done =
        again.postPiece(1, "cut.bin", sname, static_cast<std::int64_t>(contents.size()), md5Hex(contents), "");
    ASSERT_EQ(codeOf(done), 0);
    EXPECT_EQ(again.download(done["fid"].asInt64(), "").body, contents);
}

}  // namespace
}  // namespace marlet::testing
