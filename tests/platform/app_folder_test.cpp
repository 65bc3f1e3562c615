#include "platform/app_folder.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

using platform_test::ScopedEnv;

struct FolderCase {
    std::optional<std::string> marletHome, xdgDataHome, home;
    std::string expected;
};

TEST(ApplicationFolder, FollowsEnvironmentInOrder) {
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

TEST(ExecutableFolder, IsTheTestBinaryFolder) {
    EXPECT_TRUE(std::filesystem::exists(platform::ExecutableFolder() / "platform_tests"));
}

}  // namespace
