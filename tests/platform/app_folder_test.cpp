/*
 * Checks which folder the application keeps its data in, as the environment steers it, and where
 * the running binary is found. Each test sets or, with nullopt, unsets the variables before it
 * asks.
 */
#include "platform/app_folder.h"
#include "platform/private_folder.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

using platform_test::ScopedEnv;

struct FolderCase {
    std::optional<std::string> marletHome, xdgDataHome, home;
    std::string expected;
};

TEST(ApplicationFolder, FollowsEnvironmentInOrder) {
    // MARLET_HOME is used as it stands, while the other two get a suffix. An empty MARLET_HOME and
    // a relative XDG_DATA_HOME count as unset, so "relative" with HOME=/h ends at
    // /h/.local/share/marlet.
    const FolderCase cases[] = {
        {"/opt/m", "/x", "/h", "/opt/m"},
        {std::nullopt, "/x", "/h", "/x/marlet"},
        {"", "/x", "/h", "/x/marlet"},
        {std::nullopt, "relative", "/h", "/h/.local/share/marlet"},
        {std::nullopt, std::nullopt, "/h", "/h/.local/share/marlet"},
    };
    for (const auto& c : cases) {
        ScopedEnv a("MARLET_HOME", c.marletHome), b("XDG_DATA_HOME", c.xdgDataHome), d("HOME", c.home);
        EXPECT_EQ(platform::ApplicationFolder().string(), c.expected);
    }
}

// Without any home, never a fixed name in the shared temp folder that another user could have
// made first: a private folder of this process.
TEST(ApplicationFolder, WithoutAnyHomeIsAPrivateFolderOfItsOwn) {
    ScopedEnv a("MARLET_HOME", std::nullopt), b("XDG_DATA_HOME", std::nullopt), d("HOME", std::nullopt);
    const std::filesystem::path folder = platform::ApplicationFolder();
    EXPECT_NE(folder, std::filesystem::temp_directory_path() / "marlet");
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(platform::IsPrivateFolder(folder)) << folder;
    // A new folder on each call would put data written earlier in the run out of reach.
    EXPECT_EQ(platform::ApplicationFolder(), folder) << "the same for the whole run";
}

TEST(ExecutableFolder, IsTheTestBinaryFolder) {
    EXPECT_TRUE(std::filesystem::exists(platform::ExecutableFolder() / "platform_tests"));
}

}  // namespace
