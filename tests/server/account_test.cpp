/*
 * Runs the account calls against a server through ServiceClient and checks the numeric code in
 * each JSON answer. Registration comes first, login then gives the client a session that its later
 * calls use, and logout or a mismatched session leads to 401. The other codes belong to the single
 * call: 2, for example, means a wrong password at login but an overlong account at registration.
 * Accounts come from uniqueAccount or newUser, which keeps the tests apart.
 */
#include "server_fixture.h"

namespace marlet::testing {
namespace {

class AccountTest : public ServerTest {};

TEST_F(AccountTest, RegistrationCodes) {
    ServiceClient client(url());
    std::string taken = uniqueAccount("reg");
    // Puts the name in use, which the last row needs to get code 4.
    ASSERT_EQ(codeOf(client.registerAccount(taken, kPassword)), 0);
    struct Case {
        std::string account;
        int code;
    };
    // The overlong account has 30 + 12 = 42 characters but is otherwise well formed, so length
    // alone decides its code.
    const Case cases[] = {
        {uniqueAccount("ok"), 0},
        {std::string(30, 'a') + "@example.com", 2},  // longer than 32 characters
        {"no-at-sign.example.com", 3},
        {"two@@example.com", 3},
        {"user@nodot", 3},
        {"with space@example.com", 3},
        {taken, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(codeOf(client.registerAccount(c.account, kPassword)), c.code) << c.account;
}

TEST_F(AccountTest, LoginCodesAndSessionLifetime) {
    ServiceClient client(url());
    std::string account = uniqueAccount("login");
    ASSERT_EQ(codeOf(client.registerAccount(account, kPassword)), 0);
    // A wrong password and an unknown account give different codes.
    EXPECT_EQ(codeOf(client.login(account, "wrong-password")), 2);
    EXPECT_EQ(codeOf(client.login(uniqueAccount("nobody"), kPassword)), 3);

    Json::Value ok = client.login(account, kPassword);
    ASSERT_EQ(codeOf(ok), 0);
    EXPECT_TRUE(ok["usr_id"].isString());
    EXPECT_EQ(ok["usr_token"].asString().size(), 64u);
    // No credentials are passed here; the client kept the session from its login.
    EXPECT_EQ(codeOf(client.call("/usr/space")), 0);

    EXPECT_EQ(codeOf(client.call("/usr/logout")), 0);
    EXPECT_EQ(codeOf(client.call("/usr/space")), 401) << "the token must be dead after logout";
    EXPECT_EQ(codeOf(client.call("/usr/logout")), 0) << "logout answers 0 even for an unknown token";
}

TEST_F(AccountTest, SessionNeedsMatchingIdAndToken) {
    auto alice = newUser("alice");
    auto bob = newUser("bob");
    ServiceClient forger(url());
    // Both halves are genuine but belong to different users, so a token checked without its id
    // would wrongly pass.
    forger.useSession(bob->userId(), alice->token());
    EXPECT_EQ(codeOf(forger.call("/usr/space")), 401);
    forger.useSession(alice->userId(), std::string(64, '0'));
    EXPECT_EQ(codeOf(forger.call("/usr/space")), 401);
    forger.forgetSession();
    EXPECT_EQ(codeOf(forger.call("/usr/space")), 401);
}

TEST_F(AccountTest, ExistAndPasswordChange) {
    auto user = newUser("pwd");
    std::string account = uniqueAccount("exists");
    ServiceClient other(url());
    ASSERT_EQ(codeOf(other.registerAccount(account, kPassword)), 0);
    EXPECT_TRUE(user->call("/usr/exist", {{"client_tag", "1"}, {"usr_name", account}})["exist"].asBool());
    EXPECT_FALSE(
        user->call("/usr/exist", {{"client_tag", "1"}, {"usr_name", uniqueAccount("none")}})["exist"].asBool());

    // The password change acts on the logged-in account, so a session is needed first.
    ASSERT_EQ(codeOf(other.login(account, kPassword)), 0);
    // The refused change must have no effect: the next call still succeeds with the original
    // password as the old one.
    EXPECT_EQ(codeOf(other.call("/usr/pwd/update",
                                {{"usr_pwd_new", base64("new-secret")}, {"usr_pwd_old", base64("not-the-old")}})),
              2);
    EXPECT_EQ(codeOf(other.call("/usr/pwd/update",
                                {{"usr_pwd_new", base64("new-secret")}, {"usr_pwd_old", base64(kPassword)}})),
              0);
    EXPECT_EQ(codeOf(other.login(account, kPassword)), 2);
    EXPECT_EQ(codeOf(other.login(account, "new-secret")), 0);
}

TEST_F(AccountTest, ProfileRoundTripAndBirthdayCheck) {
    auto user = newUser("prof");
    // Only the birthday varies, so it alone accounts for a refusal.
    auto update = [&](const std::string& birthday) {
        return codeOf(user->call(
            "/usr/profile/update",
            {{"usr_birthday", birthday}, {"usr_gender", "1"}, {"usr_intro", "Hello, 世界"}, {"usr_nickname", "小明"}}));
    };
    struct Case {
        std::string birthday;
        int code;
    };
    // 2000 was a leap year and 1999 was not, so February 29 passes only in the first. The order
    // matters: the last accepted value is followed by a refused one with hour 25, and the profile
    // read below must still show 07:08:09.
    const Case cases[] = {{"2000-02-29", 0}, {"1999-02-29", 2},          {"2001-13-01", 2},
                          {"yesterday", 2},  {"1990-05-06 07:08:09", 0}, {"1990-05-06 25:00:00", 2}};
    for (const auto& c : cases) EXPECT_EQ(update(c.birthday), c.code) << c.birthday;
    Json::Value profile = user->call("/usr/profile");
    EXPECT_EQ(codeOf(profile), 0);
    EXPECT_EQ(profile["nickname"].asString(), "小明");
    EXPECT_EQ(profile["gender"].asString(), "1");
    EXPECT_EQ(profile["birthday"].asString(), "1990-05-06 07:08:09");
    EXPECT_EQ(profile["intro"].asString(), "Hello, 世界");
}

TEST_F(AccountTest, SpaceReportsQuotaAndUse) {
    auto user = newUser("space");
    Json::Value before = user->call("/usr/space");
    // 10 GiB is 10,737,418,240 bytes, too large for 32 bits, hence asInt64.
    EXPECT_EQ(before["space_total"].asInt64(), 10LL * 1024 * 1024 * 1024);
    EXPECT_EQ(before["space_used"].asInt64(), 0);
    // The use is counted in bytes of content: 3000 uploaded bytes raise it from 0 to exactly 3000.
    user->upload(1, "a.bin", patternBytes(3000));
    EXPECT_EQ(user->call("/usr/space")["space_used"].asInt64(), 3000);
}

}  // namespace
}  // namespace marlet::testing
