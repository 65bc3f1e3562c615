// Hostile service calls meet a refusal or a bounded cost, and the server keeps answering.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

#include "own_server.h"
#include "server_fixture.h"
#include "test_pictures.h"

namespace marlet::testing {
namespace {

using namespace std::chrono_literals;

// Each test starts its own server, so that limits can be set on the command line and memory peaks
// belong to that test alone. Tables of cases pair an awkward input with the code or status it must
// produce, and the loops below them run every case through the same calls. Tests that create load
// measure peak memory growth around a block of threads, then compare it with a ceiling. Most end
// with an ordinary question from a new client, to show that the server survived.
constexpr int kNoSession = 401;

// A new client that never signs in is used here, so the answer does not depend on the state of the
// session under test.
void expectStillAnswering(const std::string& url) {
    ServiceClient other(url);
    EXPECT_EQ(codeOf(other.call("/usr/exist", {{"usr_name", "nobody@x.cc"}})), 0);
}

// ---- paging ----

TEST(HostilePagingTest, CursorNearTheLargestIntegerGivesAnEmptyPage) {
    OwnServer server;
    auto user = server.newUser("page");
    std::string friendAccount = uniqueAccount("pagefriend");
    ServiceClient(server.url()).signUpAndLogIn(friendAccount, "password-1");
    // The folder, the picture, the binned file, the share and the friend entry exist so that each
    // listing in the table below has at least one element. The loop asserts this, since an empty
    // listing would make the check past its end prove nothing.
    std::int64_t folder = user->mkdir(1, "shared");
    user->upload(folder, "photo.png", "not really a picture");
    std::int64_t binned = user->upload(1, "old.txt", "old");
    ASSERT_EQ(codeOf(user->call("/fm/rm", {{"f_ids[]", std::to_string(binned)}})), 0);
    ASSERT_EQ(
        codeOf(user->call("/share/create", {{"f_id", std::to_string(folder)}, {"member_accounts[]", friendAccount}})),
        0);
    Json::Value groups = user->call("/friendships/groups", {{"cursor", "0"}, {"offset", "50"}});
    std::string groupId = std::to_string(groups["groups"][0]["group_id"].asInt64());
    ASSERT_EQ(codeOf(user->call("/friendships/friend/create",
                                {{"friend_name", friendAccount}, {"friend_remark", ""}, {"group_id", groupId}})),
              0);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give "2024-3". The month is not
    // padded with a zero. The picture was uploaded just now, so the current month is the one that
    // holds it.
    std::string month = std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1);

    struct Case {
        std::string path;
        FormPairs form;
        std::string array;
    };
    // Each row names a path, the form members it needs besides paging, and the array in the reply
    // that holds the page. /share appears twice because the root and a shared folder are both
    // listed through it.
    const Case cases[] = {
        {"/fm", {{"f_id", "1"}}, "files"},
        {"/fm/search", {{"f_pid", "1"}, {"f_queryparam", ""}}, "files"},
        {"/fm/pic_dir", {{"f_id", std::to_string(folder)}}, "files"},
        {"/fm/recent_upload", {{"date", "2000-01-01"}}, "files"},
        {"/fm/trash", {}, "files"},
        {"/share", {{"f_id", "1"}}, "files"},
        {"/share", {{"f_id", std::to_string(folder)}}, "files"},
        {"/share/members", {{"f_id", std::to_string(folder)}}, "members"},
        {"/photo/detail", {{"day", month}}, "photos"},
        {"/photo/tag/tag_files", {{"t_id[]", "-1"}}, "files"},
        {"/friendships/groups", {}, "groups"},
        {"/friendships/friends", {{"group_id", groupId}}, "friends"},
    };
    for (const auto& c : cases) {
        // Adds the paging members to a copy of the row's form, so the row stays unchanged for the
        // next call. The offset of 500 is a count of elements, not a position.
        auto page = [&](const std::string& cursor) {
            FormPairs form = c.form;
            form.insert(form.end(), {{"cursor", cursor}, {"offset", "500"}});
            return user->call(c.path, form);
        };
        Json::Value whole = page("0");
        ASSERT_EQ(codeOf(whole), 0) << c.path << whole.toStyledString();
        // This cursor is 10 below the largest signed 64-bit integer, 9223372036854775807. Adding
        // the count of 500 to it would overflow, so an end index computed as a plain sum could
        // turn negative.
        Json::Value beyond = page("9223372036854775797");
        ASSERT_EQ(codeOf(beyond), 0) << c.path << beyond.toStyledString();
        EXPECT_EQ(beyond[c.array].size(), 0u) << c.path;
        // The total describes the whole listing, so it must not change with the cursor, even far
        // past the end.
        EXPECT_EQ(beyond["total"], whole["total"]) << c.path;
        ASSERT_GT(whole[c.array].size(), 0u) << c.path;
        // A cursor on the last index leaves one element: with 3 elements, cursor 2 gives a page of
        // 1. The assertion above must come first, because size() is unsigned and 0 - 1 would wrap
        // to a huge cursor.
        EXPECT_EQ(page(std::to_string(whole[c.array].size() - 1))[c.array].size(), 1u) << c.path;
    }
    expectStillAnswering(server.url());
}

// ---- names ----

TEST(HostileNamesTest, OnlyWellFormedUtf8NamesOfBoundedLengthAreStored) {
    OwnServer server;
    auto user = server.newUser("names");
    std::int64_t file = user->upload(1, "plain.txt", "x");
    std::string han = "\xE6\xB1\x89";  // one character, three bytes
    auto repeat = [](const std::string& piece, size_t times) {
        std::string out;
        for (size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    constexpr int kMalformed = 400;
    constexpr int kTooLarge = 413;
    // Too many characters is a result code of the mkdir call itself, unlike the two above, which
    // apply to the form's text and size.
    constexpr int kMkdirTooLong = 4;
    struct Case {
        const char* what;
        std::string name;
        int mkdirCode;
    };
    // Length counts code points, not bytes or visible letters. 257 three-byte characters are one
    // too many, and a letter with 400 combining marks counts as 401 although it shows as one. The
    // row of 252 is chosen so that ".txt" or ".bin" brings it to exactly 256, the longest name
    // accepted. The 2,000 stray bytes are refused for their encoding, the 80,000 for their size.
    const Case cases[] = {
        {"stray bytes", "\xFF\xFE", kMalformed},
        {"continuation bytes after a letter", "a" + std::string(2000, '\x80'), kMalformed},
        {"80,000 continuation bytes after a letter", "a" + std::string(80000, '\x80'), kTooLarge},
        {"truncated sequence", "ab\xE6\xB1", kMalformed},
        {"overlong slash", "\xC0\xAF", kMalformed},
        {"surrogate half", "\xED\xA0\x80", kMalformed},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kMalformed},
        {"257 characters", repeat(han, 257), kMkdirTooLong},
        {"one letter and 400 combining marks", "a" + repeat("\xCC\x81", 400), kMkdirTooLong},
        {"252 characters (256 with an extension)", repeat(han, 252), 0},
        {"four-byte character", "\xF0\x9F\x93\x81 photos", 0},
    };
    for (const auto& c : cases) {
        Json::Value made = user->call("/fm/mkdir", {{"f_pid", "1"}, {"f_name", c.name}});
        EXPECT_EQ(codeOf(made), c.mkdirCode) << c.what;
        Json::Value renamed = user->call("/fm/rename", {{"f_id", std::to_string(file)}, {"f_name", c.name + ".txt"}});
        // Rename and verify may refuse with other codes than mkdir, so only success or refusal is
        // compared. A rename that succeeds leaves the file under its new name, which does no harm
        // because the file is addressed by id.
        EXPECT_EQ(codeOf(renamed) == 0, c.mkdirCode == 0) << c.what;
        Json::Value verify =
            user->call("/fm/upload/verify", {{"f_pid", "1"}, {"f_name", c.name + ".bin"}, {"f_size", "3"}});
        EXPECT_EQ(codeOf(verify) == 0, c.mkdirCode == 0) << c.what;
    }
    // Whatever was stored reads back as JSON text, that is as UTF-8.
    EXPECT_EQ(codeOf(user->list(1)), 0);
    expectStillAnswering(server.url());
}

// ---- sign-in ----

TEST(HostileSignInTest, FailedSignInsWaitLongerButTheOwnerGetsInAfterTheLongestWait) {
    // Three failures are free, and no wait may exceed 2 seconds, which keeps the test short.
    OwnServer server({"--free-sign-in-failures", "3", "--max-sign-in-delay", "2"});
    std::string account = uniqueAccount("owner");
    ServiceClient attacker(server.url());
    ASSERT_EQ(codeOf(attacker.registerAccount(account, "right-password")), 0);
    constexpr int kRefused = 2;
    struct Step {
        const char* what;
        std::string password;
        int code;
    };
    // The order matters, since each attempt builds on the failures before it. The fourth failure
    // starts the wait, and during it even the right password gets the same code as a wrong one, so
    // the reply does not reveal a correct guess.
    const Step steps[] = {
        {"free failure 1", "guess-1", kRefused},
        {"free failure 2", "guess-2", kRefused},
        {"free failure 3", "guess-3", kRefused},
        {"failure that starts a wait", "guess-4", kRefused},
        {"right password during the wait", "right-password", kRefused},
        {"more guesses during the wait", "guess-5", kRefused},
    };
    for (const auto& step : steps) EXPECT_EQ(codeOf(attacker.login(account, step.password)), step.code) << step.what;
    // Half a second more than the longest wait. Guesses made during the wait must not have pushed
    // its end beyond that, or the owner would still be refused.
    std::this_thread::sleep_for(2500ms);
    ServiceClient owner(server.url());
    EXPECT_EQ(codeOf(owner.login(account, "right-password")), 0);
    // Guessing names counts against the address as well.
    for (int i = 0; i < 4; ++i) attacker.login(uniqueAccount("ghost"), "whatever");
    EXPECT_EQ(codeOf(attacker.login(uniqueAccount("ghost"), "whatever")), kRefused);
    expectStillAnswering(server.url());
}

TEST(HostileSignInTest, ParallelWrongPasswordsHashAFewAtATime) {
    // With 1000 free failures, none of the 24 wrong passwords is turned away by a wait, so all of
    // them reach the hashing step whose concurrency is limited to 2.
    OwnServer server({"--free-sign-in-failures", "1000", "--password-hashes", "2"}, true);
    std::string account = uniqueAccount("flood");
    ServiceClient owner(server.url());
    ASSERT_EQ(codeOf(owner.registerAccount(account, "right-password")), 0);
    constexpr int kAttackers = 24;
    std::atomic<int> refused = 0;
    std::int64_t growth = server.peakGrowthDuring([&] {
        std::vector<std::thread> attackers;
        for (int i = 0; i < kAttackers; ++i) {
            // The index is copied because the loop changes it while the threads start. The rest is
            // captured by reference, which holds only because every thread is joined before the
            // block returns.
            attackers.emplace_back([&, i] {
                ServiceClient client(server.url());
                if (codeOf(client.login(account, "wrong-" + std::to_string(i))) == 2) ++refused;
            });
        }
        // Mid-way, others are still served.
        expectStillAnswering(server.url());
        for (auto& t : attackers) t.join();
    });
    // The limit makes callers queue, not fail: all 24 still receive the ordinary wrong-password
    // code.
    EXPECT_EQ(refused, kAttackers);
    // Each hash takes 64 MiB: two at a time, not 24 (about 1.5 GB).
    EXPECT_LT(growth, 400 * kMiB);
    EXPECT_EQ(codeOf(owner.login(account, "right-password")), 0);
}

// ---- sessions ----

TEST(HostileSessionTest, IdleSessionsEndAndAPasswordChangeEndsTheOthers) {
    // Sessions end after 2 seconds without a call.
    OwnServer server({"--session-idle", "2"});
    auto busy = server.newUser("busy");
    auto idle = server.newUser("idle");
    // Eight rounds of 500 ms last at least 4 seconds, twice the idle limit, so the busy session
    // survives only if each call renews it. The other session makes no call in that time.
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(codeOf(busy->call("/usr/space")), 0) << "a session in use stays";
    }
    EXPECT_EQ(codeOf(idle->call("/usr/space")), kNoSession);

    std::string account = uniqueAccount("pwd");
    ServiceClient first(server.url()), second(server.url());
    first.signUpAndLogIn(account, "old-password");
    second.login(account, "old-password");
    // Shows that the second session works before the change. Without this, its later refusal could
    // come from a failed sign-in.
    ASSERT_EQ(codeOf(second.call("/usr/space")), 0);
    ASSERT_EQ(codeOf(first.call("/usr/pwd/update",
                                {{"usr_pwd_old", base64("old-password")}, {"usr_pwd_new", base64("new-password")}})),
              0);
    // The session that changed the password goes on; only the account's other session ends, and it
    // can return with the new password.
    EXPECT_EQ(codeOf(first.call("/usr/space")), 0);
    EXPECT_EQ(codeOf(second.call("/usr/space")), kNoSession);
    EXPECT_EQ(codeOf(second.login(account, "new-password")), 0);
}

// ---- thumbnails ----

TEST(HostileThumbnailTest, BombsAndHugeFilesGetNoPreviewAtBoundedCost) {
    OwnServer server;
    auto user = server.newUser("thumb");
    struct Case {
        const char* what;
        std::string contents;
        long status;
    };
    // The default source limit is 10485760 bytes, so 12 MiB is above it and 9 MiB is below it and
    // gets read. The large picture is small as a file, but its 49 million pixels at 2 bytes or
    // more take at least 98 MB, above the decoded limit of 67108864.
    const Case cases[] = {
        {"12 MB non-picture named .png (above the source limit)", patternBytes(12 * kMiB), 404},
        {"9 MB non-picture named .png (read once, failure kept)", patternBytes(9 * kMiB, 7), 404},
        {"16-bit 7000x7000 picture (784 MB decoded)", uniformPng(7000, 7000, 16), 404},
        {"small picture", uniformPng(300, 200, 8), 200},
    };
    for (const auto& c : cases) {
        // The first 20 characters of the description serve as the name, for example "12 MB
        // non-picture na.png". The extension marks the file as a picture whatever it contains.
        std::int64_t file = user->upload(1, std::string(c.what).substr(0, 20) + ".png", c.contents);
        std::atomic<int> matching = 0;
        std::int64_t growth = server.peakGrowthDuring([&] {
            std::vector<std::thread> callers;
            for (int i = 0; i < 8; ++i) {
                callers.emplace_back([&] {
                    ServiceClient client(server.url());
                    // The eight clients share the user's session, so no sign-in, with its costly
                    // password hash, adds to the measured growth.
                    client.useSession(user->userId(), user->token());
                    if (client.thumbnail(file).status == c.status) ++matching;
                });
            }
            for (auto& t : callers) t.join();
        });
        EXPECT_EQ(matching, 8) << c.what;
        // Two full decodes of the large picture at the same time, 98 MB or more each, would
        // already break this ceiling.
        EXPECT_LT(growth, 100 * kMiB) << c.what;
    }
    expectStillAnswering(server.url());
}

// ---- options ----

TEST(HostileOptionsTest, HelpListsEveryLimitWithItsDefault) {
    std::string command = std::string(ServerProcess::kDefaultProgram) + " --help";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[512];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
    // pclose waits for the program and returns its wait status; 0 means that it exited normally
    // with code 0.
    int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << text;
    // The closing bracket is part of the text to find, so "[10]" cannot match the start of
    // "[10485760]".
    const std::pair<const char*, const char*> limits[] = {
        {"--header-deadline", "[10]"},
        {"--max-header-bytes", "[65536]"},
        {"--connections-per-address", "[32]"},
        {"--max-request-bytes", "[4259840]"},
        {"--password-hashes", "[2]"},
        {"--free-sign-in-failures", "[5]"},
        {"--max-sign-in-delay", "[60]"},
        {"--session-idle", "[604800]"},
        {"--thumbnail-max-source", "[10485760]"},
        {"--thumbnail-max-decoded", "[67108864]"},
    };
    for (const auto& [flag, fallback] : limits) {
        size_t at = text.find(flag);
        ASSERT_NE(at, std::string::npos) << flag;
        // Only the rest of the flag's own line is searched, so a default printed for another
        // option does not count. If the flag stands on the last line without a newline, substr
        // stops at the end of the text.
        EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(fallback), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace marlet::testing
