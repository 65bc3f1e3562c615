/*
 * Checks how remembered accounts survive being saved and loaded, using a real file in a temporary
 * folder. The file alternates lines, an account and then its password, sealed and Base64-encoded.
 * Some tests write it through Save and read it back with a second object, so only what reached the
 * disk can match; others build the lines by hand from ProtectData output to feed Load damaged or
 * incomplete input. The changed flag and the file-holds-passwords flag are checked along the way,
 * since Load, Save, Remember and ForgetPasswords all bear on them.
 */
#include "shell/RememberedAccounts.h"

#include "client/base64.h"
#include "client/text_encoding.h"
#include "platform/data_protection.h"
#include "platform/file_io.h"
#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

// Each test seals with the key of its own application folder, never the user's keyring.
class RememberedAccountsFile : public ::testing::Test {
protected:
    std::filesystem::path File() const { return home_.path() / "user.dat"; }
    std::string Content() const { return platform::ReadWholeFile(File()).value_or(""); }

    // Must stay declared before marletHome_, whose initializer reads home_.path(); members are
    // built in declaration order, and the folder is then also the last of the three to go.
    TempFolder home_;
    ScopedEnv marletHome_{"MARLET_HOME", home_.path().string()};
    ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
};

TEST_F(RememberedAccountsFile, RoundTripsInOrderAndNeverHoldsAClearPassword) {
    // The first password holds characters that Base64 uses too, the second is empty and the third
    // is not ASCII.
    const std::vector<RememberedAccount> entries = {
        {L"zhang.wei@example.com", L"s3cret+/=pass"},
        {L"li.na@example.com", L""},
        {L"wang.fang@example.com", L"密码：中文 with space"},
    };
    RememberedAccounts written;
    for (const auto& entry : entries) written.Remember(entry.account, entry.password);
    ASSERT_TRUE(written.Save(File()));
    EXPECT_FALSE(written.IsChanged());

    const std::string content = Content();
    for (const auto& entry : entries) {
        EXPECT_NE(content.find(WideToAnsi(entry.account)), std::string::npos);
        // Searching for an empty string succeeds at position 0, so the checks below would fail for
        // an empty password.
        if (entry.password.empty()) continue;
        EXPECT_EQ(content.find(WideToAnsi(entry.password)), std::string::npos);
        // Encoding alone does not count as sealing: a password merely turned into Base64 has to
        // fail here.
        EXPECT_EQ(content.find(Base64Encode(WideToAnsi(entry.password))), std::string::npos);
    }

    RememberedAccounts read;
    read.Load(File());
    EXPECT_EQ(read.Entries(), entries);
    EXPECT_TRUE(read.FileHoldsPasswords());
    EXPECT_FALSE(read.IsChanged());
}

// A line sealed with another key, a damaged one and one that is no Base64 at all: the accounts
// stay, their passwords come back empty, and the good entry after them is still read.
TEST_F(RememberedAccountsFile, UnrecoverablePasswordsLoadEmpty) {
    std::string foreign;
    {
        // While this block lasts, MARLET_HOME names another folder, so the text is sealed with
        // that folder's key. The calls to ProtectData after the block need the test's own folder
        // again.
        TempFolder otherHome;
        ScopedEnv other("MARLET_HOME", otherHome.path().string());
        foreign = Base64Encode(platform::ProtectData("other key").value());
    }
    std::string damaged = Base64Encode(platform::ProtectData("damaged").value());
    // Swaps one letter for another valid Base64 letter, so the line still decodes but its fourth
    // byte differs. The condition guarantees a change: an 'A' becomes 'B', anything else becomes
    // 'A'.
    damaged[4] = damaged[4] == 'A' ? 'B' : 'A';
    const std::string good = Base64Encode(platform::ProtectData("good password").value());
    ASSERT_TRUE(platform::ReplaceFileAtomically(File(), "a@example.com\n" + foreign + "\nb@example.com\n" + damaged +
                                                            "\nc@example.com\n%%%\nd@example.com\n" + good + "\n"));

    RememberedAccounts read;
    read.Load(File());
    const std::vector<RememberedAccount> expected = {{L"a@example.com", L""},
                                                     {L"b@example.com", L""},
                                                     {L"c@example.com", L""},
                                                     {L"d@example.com", L"good password"}};
    EXPECT_EQ(read.Entries(), expected);
    // One recovered password among four entries is enough for this to be expected true.
    EXPECT_TRUE(read.FileHoldsPasswords());
}

TEST_F(RememberedAccountsFile, MissingFileAndDanglingAccountLeaveWhatIsWhole) {
    RememberedAccounts read;
    // Puts an entry in memory first: loading a missing file has to clear it, not keep it.
    read.Remember(L"stale@example.com", L"x");
    read.Load(File());
    EXPECT_TRUE(read.Entries().empty());

    const std::string good = Base64Encode(platform::ProtectData("pw").value());
    // Three lines make one whole pair and an account without its password line, so only the first
    // account is expected.
    ASSERT_TRUE(platform::ReplaceFileAtomically(File(), "a@example.com\n" + good + "\nb@example.com\n"));
    read.Load(File());
    EXPECT_EQ(read.Entries(), (std::vector<RememberedAccount>{{L"a@example.com", L"pw"}}));
}

// Remembering again replaces the last entry's password; the changed flag says whether a save
// has anything new to write.
TEST_F(RememberedAccountsFile, RememberAppendsOrReplacesAndForgetEmptiesPasswords) {
    RememberedAccounts list;
    list.Remember(L"a@example.com", L"one");
    list.Remember(L"b@example.com", L"two");
    ASSERT_TRUE(list.Save(File()));
    // The same password as the saved one counts as no change.
    list.Remember(L"a@example.com", L"one");
    EXPECT_FALSE(list.IsChanged());
    // The account is matched by name, not position: it was added before b, and the list still
    // holds two entries afterwards.
    list.Remember(L"a@example.com", L"uno");
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(list.PasswordOf(L"a@example.com"), L"uno");
    EXPECT_EQ(list.Entries().size(), 2U);

    ASSERT_TRUE(list.Save(File()));
    // Only the passwords go; both accounts are still in the file when it is read back below.
    list.ForgetPasswords();
    EXPECT_TRUE(list.IsChanged());
    ASSERT_TRUE(list.Save(File()));
    // The saving object itself must report the new state of the file, without a Load in between.
    EXPECT_FALSE(list.FileHoldsPasswords());
    RememberedAccounts read;
    read.Load(File());
    EXPECT_EQ(read.Entries(), (std::vector<RememberedAccount>{{L"a@example.com", L""}, {L"b@example.com", L""}}));
    EXPECT_FALSE(read.FileHoldsPasswords());
}

}  // namespace
