/*
 * Tests which folders count as private, and the two ways to get one. PrivateFolderOrNew accepts or
 * creates the wanted name, or else picks another folder beside it and leaves the unsuitable one
 * alone. MakePrivateFolder insists on the given path, and closes an existing folder of ours
 * instead of avoiding it.
 */
#include "platform/private_folder.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using platform_test::TempFolder;

// Handing a folder to this user normally needs root; otherwise chown fails and the case is
// skipped.
constexpr uid_t kNobody = 65534;

// What may already sit at a private folder's name in a folder other users can write (the temp
// folder): only a folder of ours that no one else may enter is taken as it is.
TEST(PrivateFolderOrNew, TakesOnlyAFolderOfOursClosedToOthers) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> plant;  // false: cannot be set up here
        bool taken;
    };
    const Case cases[] = {
        {"nothing: made now", [](const fs::path&) { return true; }, true},
        {"ours, closed",
         [](const fs::path& path) { return fs::create_directory(path) && ::chmod(path.c_str(), 0700) == 0; }, true},
        {"ours, open to others",
         [](const fs::path& path) { return fs::create_directory(path) && ::chmod(path.c_str(), 0755) == 0; }, false},
        {"another user's, closed",
         [](const fs::path& path) {
             return fs::create_directory(path) && ::chmod(path.c_str(), 0700) == 0 &&
                    ::chown(path.c_str(), kNobody, kNobody) == 0;
         },
         false},
        {"a link to a folder of ours",
         [](const fs::path& path) {
             // The target is itself ours and closed, so the link is the only ground for refusal.
             fs::create_directory(path.string() + " target");
             ::chmod((path.string() + " target").c_str(), 0700);
             fs::create_directory_symlink(path.string() + " target", path);
             return true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path name = temp.path() / ("marlet-" + std::to_string(::getuid()));
        if (!c.plant(name)) {
            std::printf("skipped \"%s\": this user cannot set it up\n", c.what);
            continue;
        }
        // symlink_status looks at the link itself instead of following it to the target.
        const auto before = fs::symlink_status(name);
        // With this mask a folder made with default permissions would get 0755 and fail the
        // privacy check, so the code has to restrict the mode itself.
        const mode_t previous = ::umask(022);
        const fs::path chosen = platform::PrivateFolderOrNew(name);
        ::umask(previous);
        EXPECT_EQ(chosen == name, c.taken) << chosen;
        EXPECT_TRUE(platform::IsPrivateFolder(chosen)) << chosen;
        if (!c.taken) {
            EXPECT_EQ(chosen.parent_path(), temp.path());
            EXPECT_EQ(fs::symlink_status(name).permissions(), before.permissions()) << "left as it was";
        }
    }
}

TEST(MakePrivateFolder, MakesOrClosesAFolderOfOurs) {
    TempFolder temp;
    // Neither level exists yet, so parents must be created too, here with a space and non-ASCII
    // characters in the name.
    const fs::path fresh = temp.path() / "应用 📁" / "marlet";
    const mode_t previous = ::umask(022);
    EXPECT_TRUE(platform::MakePrivateFolder(fresh));
    ::umask(previous);
    EXPECT_TRUE(platform::IsPrivateFolder(fresh));

    const fs::path open = temp.path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms(0755));
    EXPECT_TRUE(platform::MakePrivateFolder(open));
    EXPECT_TRUE(platform::IsPrivateFolder(open));

    // A regular file at the path cannot become a folder, which gives false.
    std::ofstream(temp.path() / "file") << "x";
    EXPECT_FALSE(platform::MakePrivateFolder(temp.path() / "file"));
}

}  // namespace
