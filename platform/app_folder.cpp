#include "platform/app_folder.h"

#include <cstdlib>
#include <system_error>

#include "platform/private_folder.h"

namespace platform {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    return value;
}

}  // namespace

std::filesystem::path ApplicationFolder() {
    if (auto home = FromEnvironment("MARLET_HOME"); !home.empty()) return home;
    if (auto data = FromEnvironment("XDG_DATA_HOME"); !data.empty() && data.is_absolute()) return data / "marlet";
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / ".local" / "share" / "marlet";
    // Nothing names a home: never a fixed name in the shared temp folder, which another user could
    // have made first, but a private folder of this process.
    static const std::filesystem::path fallback = [] {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        return error ? std::filesystem::path{} : NewPrivateFolder(temp / "marlet-");
    }();
    return fallback;
}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : self;
}

std::filesystem::path ExecutableFolder() { return ExecutablePath().parent_path(); }

std::filesystem::path ApplicationSettingsFile() { return ApplicationFolder() / "config.ini"; }

}  // namespace platform
