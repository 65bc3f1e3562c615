// The main of every test program. It sets up what the tests need from their environment, so
// that ctest and a test binary started on its own behave alike: Qt's offscreen platform, a
// private runtime folder, and the sanitizer options and suppressions (also handed down to the
// programs a test starts), and temporary folders named as our users name theirs.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <string>

namespace {

#define MARLET_TESTS_DIR MARLET_SOURCE_DIR "/tests"

constexpr const char* kAsanOptions = "detect_leaks=1:abort_on_error=1";
constexpr const char* kLsanOptions = "suppressions=" MARLET_TESTS_DIR "/lsan.supp:print_suppressions=0";
constexpr const char* kUbsanOptions = "print_stacktrace=1:halt_on_error=1";
constexpr const char* kTsanOptions =
    "suppressions=" MARLET_TESTS_DIR "/tsan.supp:halt_on_error=1:second_deadlock_stack=1";

// A fresh 0700 folder (mkdtemp makes it so) named after `pattern` in the temporary folder, set
// as `variable` for this process and the programs it starts, removed at the end. With
// `onlyWhenUnset`, a value the environment already has is kept and nothing is made.
class FolderForVariable {
public:
    FolderForVariable(const char* variable, const char* pattern, bool onlyWhenUnset) {
        if (onlyWhenUnset && ::getenv(variable) != nullptr) return;
        std::string path = (std::filesystem::temp_directory_path() / pattern).string();
        if (::mkdtemp(path.data()) == nullptr) return;
        path_ = path;
        ::setenv(variable, path_.c_str(), 1);
    }
    ~FolderForVariable() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FolderForVariable(const FolderForVariable&) = delete;
    FolderForVariable& operator=(const FolderForVariable&) = delete;

private:
    std::string path_;
};

}  // namespace

// Read by the sanitizers of this process before main; the environment still overrides them.
extern "C" const char* __asan_default_options() { return kAsanOptions; }
extern "C" const char* __lsan_default_options() { return kLsanOptions; }
extern "C" const char* __ubsan_default_options() { return kUbsanOptions; }
extern "C" const char* __tsan_default_options() { return kTsanOptions; }

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Programs the tests start (marlet-server, marlet-cli) are built with the same sanitizers.
    ::setenv("ASAN_OPTIONS", kAsanOptions, 0);
    ::setenv("LSAN_OPTIONS", kLsanOptions, 0);
    ::setenv("UBSAN_OPTIONS", kUbsanOptions, 0);
    ::setenv("TSAN_OPTIONS", kTsanOptions, 0);
    // What a desktop session has; without it Qt falls back to the C locale and warns.
    ::setenv("LANG", "C.UTF-8", 0);
    // Our users' folders have Chinese names, spaces and emoji: every temporary folder a test
    // makes, and so every application, download and program folder under it, lives in one.
    const FolderForVariable temp("TMPDIR", "测试 📁-XXXXXX", false);
    const FolderForVariable runtime("XDG_RUNTIME_DIR", "marlet-test-XXXXXX", true);
    // A first line of its own: whatever static objects printed before main ends here, not in
    // front of the first test name that test discovery reads.
    std::printf("Running the tests of %s\n", argv[0]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
