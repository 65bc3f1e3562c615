#include "platform/app_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }
 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
