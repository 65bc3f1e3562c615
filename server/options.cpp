#include "server/options.h"

#include <cstdlib>

#include "server/form.h"

namespace marlet::server {

const char* const kUsage =
    "usage: marlet-server [--host 127.0.0.1] [--port 8080] [--data DIR] [--demo] [--quota BYTES] [--quiet]\n"
    "  --port 0 picks a free port. MARLET_SERVER_FAST_HASH=1 makes password hashing cheap (tests only).\n";

// --- Limits on uploads, items and lists (one block, so that other option groups merge cleanly) ---
namespace {
struct LimitOption {
    const char* name;
    std::int64_t StoreSettings::*field;
    std::int64_t minimum;
    const char* meaning;
};

constexpr LimitOption kLimitOptions[] = {
    {"--max-open-uploads", &StoreSettings::maxOpenUploads, 1, "announced or unfinished uploads per user"},
    {"--upload-expiry", &StoreSettings::uploadExpirySeconds, 1, "seconds until an untouched partial upload is dropped"},
    {"--verify-done-window", &StoreSettings::verifyDoneSeconds, 0,
     "seconds verify reports a user's own finished upload as done"},
    {"--max-items", &StoreSettings::maxItemsPerUser, 1, "files and folders per user, bins included"},
    {"--max-copy-items", &StoreSettings::maxCopyItems, 1, "items one copy or move may touch"},
    {"--max-list-items", &StoreSettings::maxListItems, 1, "values of one list parameter"},
};

const LimitOption* findLimitOption(const std::string& name) {
    for (const auto& option : kLimitOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}
}  // namespace

std::string limitOptionsUsage() {
    StoreSettings defaults;
    std::string text;
    for (const auto& option : kLimitOptions) {
        text += std::string("  ") + option.name + " N  " + option.meaning + " (default " +
                std::to_string(defaults.*option.field) + ")\n";
    }
    return text;
}
// --- end of the limits block ---

std::filesystem::path defaultDataDir() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "marlet-server";
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / "marlet-server";
}

std::optional<ServerOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    options.store.dataDir = defaultDataDir();
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* fast = std::getenv("MARLET_SERVER_FAST_HASH");
    options.store.fastPasswordHash = fast && std::string(fast) == "1";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--host" || arg == "--port" || arg == "--data" || arg == "--quota") {
            auto text = value();
            if (!text) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (arg == "--host") {
                options.host = *text;
            } else if (arg == "--data") {
                options.store.dataDir = *text;
            } else {
                auto number = parseInteger(*text);
                bool portOk = arg == "--port" && number && *number >= 0 && *number <= 65535;
                bool quotaOk = arg == "--quota" && number && *number > 0;
                if (!portOk && !quotaOk) {
                    error = "bad value for " + arg + ": " + *text;
                    return std::nullopt;
                }
                if (arg == "--port")
                    options.port = static_cast<int>(*number);
                else
                    options.store.quotaBytes = *number;
            }
        } else if (const LimitOption* limit = findLimitOption(arg)) {
            auto number = i + 1 < args.size() ? parseInteger(args[++i]) : std::nullopt;
            if (!number || *number < limit->minimum) {
                error = "bad value for " + arg;
                return std::nullopt;
            }
            options.store.*limit->field = *number;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace marlet::server
