#include "client/server_url.h"

#include <cstdlib>

#include "platform/profile.h"

std::string ResolveServerUrl(const std::filesystem::path& settingsFile) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    if (const char* fromEnvironment = std::getenv("MARLET_SERVER_URL"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    if (std::string fromFile = platform::ReadProfileString(settingsFile, "SERVER", "URL", ""); !fromFile.empty()) {
        return fromFile;
    }
    return kDefaultServerUrl;
}
