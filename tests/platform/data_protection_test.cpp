/*
 * Checks that text protected for storage comes back intact, that damaged blobs or a foreign key
 * give nothing, and that the key file is private and never replaced. Protecting creates the key on
 * first use below MARLET_HOME, and unprotecting needs that same key. The last tests put a bus
 * without a keyring and then a silent one in front, and expect the key file to serve instead.
 */
#include "platform/data_protection.h"
#include "platform/file_io.h"
#include "platform/key_file.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <fstream>

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

// Every test gets its own application folder and no session bus, so neither the user's home nor
// the user's keyring is touched.
class DataProtection : public ::testing::Test {
protected:
    // Keeps the permission bits and drops the file type, so a comparison with 0600 is exact.
    mode_t Mode(const std::filesystem::path& file) {
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0);
        return status.st_mode & 07777;
    }

    // The folders come before the variables because members are initialised in order and the
    // variables take their paths.
    TempFolder home_, runtime_;
    ScopedEnv marletHome_{"MARLET_HOME", home_.path().string()};
    ScopedEnv bus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(DataProtection, RoundTrips) {
    // The last text gives its length, 10, because a plain literal would end at the NUL and test
    // only "nul".
    const std::string texts[] = {"", "marlet-demo", "密码：中文", std::string(1000, 'x'),
                                 std::string("nul\0inside", 10)};
    for (const auto& text : texts) {
        auto blob = platform::ProtectData(text);
        ASSERT_TRUE(blob);
        // A failed call yields an empty optional, which differs even from the empty text, so the
        // "" case is a real check.
        EXPECT_EQ(platform::UnprotectData(*blob), text);
    }
}

TEST_F(DataProtection, SameTextGivesDifferentBlobs) {
    // Equal blobs would show that two stored texts are the same. Two failed calls would compare
    // equal and fail here too.
    EXPECT_NE(platform::ProtectData("secret"), platform::ProtectData("secret"));
}

TEST_F(DataProtection, DamagedBlobsFailCleanly) {
    const std::string blob = platform::ProtectData("marlet-demo").value();
    // Covers an empty blob, blobs cut short and one with a byte too many; the loop below adds
    // single flipped bits at the start, inside and at the end.
    std::vector<std::string> damaged = {"", "short", blob.substr(0, 39), blob.substr(0, blob.size() - 1), blob + "x"};
    for (std::size_t position : {std::size_t{0}, std::size_t{30}, blob.size() - 1}) {
        std::string flipped = blob;
        flipped[position] = static_cast<char>(flipped[position] ^ 0x01);
        damaged.push_back(flipped);
    }
    for (const auto& bad : damaged) EXPECT_FALSE(platform::UnprotectData(bad)) << bad.size();
}

TEST_F(DataProtection, BlobOfAnotherKeyFails) {
    const std::string blob = platform::ProtectData("marlet-demo").value();
    TempFolder otherHome;
    // From here on the application folder is another one, without the key that made the blob.
    ScopedEnv other("MARLET_HOME", otherHome.path().string());
    EXPECT_FALSE(platform::UnprotectData(blob));
}

TEST_F(DataProtection, KeyFileIsPrivateAndNoClearTextReachesTheDisk) {
    const std::string password = "correct horse battery staple";
    auto blob = platform::ProtectData(password).value();
    // Stored next to the key so that the search below reads both.
    std::ofstream(home_.path() / "user.dat", std::ios::binary) << blob;

    EXPECT_EQ(Mode(platform::DataKeyFile()), 0600u);
    EXPECT_EQ(std::filesystem::file_size(platform::DataKeyFile()), 32u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
        auto content = platform::ReadWholeFile(entry.path());
        if (content) {
            EXPECT_EQ(content->find(password), std::string::npos) << entry.path();
        }
    }
}

TEST_F(DataProtection, KeyFileReadableByOthersIsMadePrivate) {
    // Protecting something first makes the key file whose mode is then loosened.
    ASSERT_TRUE(platform::ProtectData("x"));
    ASSERT_EQ(::chmod(platform::DataKeyFile().c_str(), 0644), 0);
    EXPECT_TRUE(platform::ReadKeyFile(platform::DataKeyFile()));
    EXPECT_EQ(Mode(platform::DataKeyFile()), 0600u);
}

TEST_F(DataProtection, DamagedKeyFileIsKeptAndNothingIsProtected) {
    std::ofstream(home_.path() / "data.key") << "not a key";
    // A new key written over the damaged file would make whatever the old key protected unreadable
    // for good, so the call fails and leaves the file alone.
    EXPECT_FALSE(platform::ProtectData("x"));
    EXPECT_EQ(platform::ReadWholeFile(home_.path() / "data.key"), "not a key");
}

TEST_F(DataProtection, FirstKeyFileWins) {
    const auto file = home_.path() / "k";
    const auto first = platform::DataKey::Random(), second = platform::DataKey::Random();
    ASSERT_EQ(platform::CreateKeyFile(file, first).value().bytes(), first.bytes());
    // The later caller gets the key already stored, not its own, so two programs starting together
    // end up with one key.
    EXPECT_EQ(platform::CreateKeyFile(file, second).value().bytes(), first.bytes());
    // One entry means that no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_.path()), {}), 1);
}

// A session bus without a keyring: the key goes to the key file, without waiting for a service.
TEST_F(DataProtection, SessionBusWithoutKeyringFallsBackToKeyFile) {
    platform_test::PrivateSessionBus session;
    if (session.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", session.address());

    auto blob = platform::ProtectData("marlet-demo");
    ASSERT_TRUE(blob);
    EXPECT_EQ(platform::UnprotectData(*blob), "marlet-demo");
    EXPECT_EQ(Mode(platform::DataKeyFile()), 0600u);
}

// A bus that accepts the connection and never answers must not block the caller.
TEST_F(DataProtection, SilentSessionBusFallsBackToKeyFile) {
    platform_test::SilentSocket silentBus(runtime_.path() / "silent-bus");
    ASSERT_FALSE(silentBus.path().empty());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus.path().string());

    auto blob = platform::ProtectData("marlet-demo");
    ASSERT_TRUE(blob);
    EXPECT_EQ(platform::UnprotectData(*blob), "marlet-demo");
    EXPECT_TRUE(std::filesystem::exists(platform::DataKeyFile()));
}

}  // namespace
