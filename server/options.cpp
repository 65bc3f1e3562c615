/*
 * Turns the command line and a few environment variables into ServerOptions, and builds the help
 * text. parseOptions starts from defaults and walks the arguments once from left to right, so a
 * later repeat of a value option wins over an earlier one. Limit options are driven by the
 * kLimitOptions table, which parsing and usage() both read; the others are matched by name. The
 * first bad argument ends parsing with a message in error and no options at all.
 */
#include "server/options.h"

#include <algorithm>
#include <cstdlib>

#include "server/form.h"

namespace marlet::server {

const char* const kUsage =
    "usage: marlet-server [--host 127.0.0.1] [--port 8080] [--data DIR] [--demo] [--quota BYTES] [--quiet] [--help]\n"
    "  --port 0 picks a free port. MARLET_SERVER_FAST_HASH=1 makes password hashing cheap (tests only).\n";

// ---- Limits against hostile clients: one entry per option of ServiceLimits. ----
namespace {
// Ties a flag to the ServiceLimits member it sets. The member pointer lets applyLimit write a
// limit, and usage() read its default, without a branch per option.
struct LimitOption {
    const char* flag;
    std::int64_t ServiceLimits::*field;
    std::int64_t minimum;
    const char* help;
};

// A new limit needs a member in ServiceLimits and a row here; parsing and help then pick it up.
// The minimum itself is accepted: --free-sign-in-failures 0 passes, --max-items 0 is refused.
constexpr LimitOption kLimitOptions[] = {
    {"--header-deadline", &ServiceLimits::headerDeadlineSeconds, 1, "seconds a request's headers may take to arrive"},
    {"--max-header-bytes", &ServiceLimits::maxHeaderBytes, 1024, "largest request line and headers together"},
    {"--connections-per-address", &ServiceLimits::connectionsPerAddress, 1,
     "connections one client address may hold open"},
    {"--max-request-bytes", &ServiceLimits::maxRequestBytes, 1024,
     "largest request body; bodies must give their Content-Length"},
    {"--password-hashes", &ServiceLimits::concurrentPasswordHashes, 1, "password hashes computed at once"},
    {"--free-sign-in-failures", &ServiceLimits::freeSignInFailures, 0,
     "failed sign-ins per account or address before each further one waits"},
    {"--max-sign-in-delay", &ServiceLimits::maxSignInDelaySeconds, 1, "longest wait after failed sign-ins, seconds"},
    {"--session-idle", &ServiceLimits::sessionIdleSeconds, 1, "seconds of disuse after which a session ends"},
    {"--thumbnail-max-source", &ServiceLimits::maxThumbnailSourceBytes, 1,
     "largest stored picture that gets a preview, bytes"},
    {"--thumbnail-max-decoded", &ServiceLimits::maxThumbnailDecodedBytes, 1,
     "largest decoded picture (pixels x channels x bytes per channel)"},
    {"--max-open-uploads", &ServiceLimits::maxOpenUploads, 1, "announced or unfinished uploads per user"},
    {"--upload-expiry", &ServiceLimits::uploadExpirySeconds, 1, "seconds until an untouched partial upload is dropped"},
    {"--verify-done-window", &ServiceLimits::verifyDoneSeconds, 0,
     "seconds verify reports a user's own finished upload as done"},
    {"--max-items", &ServiceLimits::maxItemsPerUser, 1, "files and folders per user, bins included"},
    {"--max-copy-items", &ServiceLimits::maxCopyItems, 1, "items one copy or move may touch"},
    {"--max-list-items", &ServiceLimits::maxListItems, 1, "values of one list parameter"},
};

// The result points into the static table, so it stays valid. Null tells parseOptions to try the
// options outside the table.
const LimitOption* findLimitOption(const std::string& flag) {
    for (const auto& option : kLimitOptions) {
        if (flag == option.flag) return &option;
    }
    return nullptr;
}

// False (with `error` set) for a value that is no integer or lies below the option's minimum.
bool applyLimit(const LimitOption& option, const std::string& text, ServiceLimits& limits, std::string& error) {
    // The test for a missing number must come first, since the comparison dereferences it. On
    // failure the limit keeps the value it had.
    auto number = parseInteger(text);
    if (!number || *number < option.minimum) {
        error = std::string("bad value for ") + option.flag + ": " + text;
        return false;
    }
    limits.*option.field = *number;
    return true;
}
}  // namespace

std::string usage() {
    std::string text = kUsage;
    text += "limits (default in brackets):\n";
    ServiceLimits defaults;
    for (const auto& option : kLimitOptions) {
        std::string flag = std::string("  ") + option.flag + " N";
        // Pads to 32 columns so that the help texts line up, with at least one space after a
        // longer flag. "  --max-items N" has 15 characters and gets 17 spaces.
        flag.resize(std::max<size_t>(flag.size() + 1, 32), ' ');
        text += flag + option.help + " [" + std::to_string(defaults.*option.field) + "]\n";
    }
    return text;
}
// ---- end of limits ----

std::filesystem::path defaultDataDir() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME counts as unset.
    if (xdg && *xdg) return std::filesystem::path(xdg) / "marlet-server";
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* home = std::getenv("HOME");
    // Without HOME the path becomes relative to the working directory.
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / "marlet-server";
}

std::optional<ServerOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    options.store.dataDir = defaultDataDir();
    // NOLINTNEXTLINE(concurrency-mt-unsafe): options are read on the main thread before any other thread starts
    const char* fast = std::getenv("MARLET_SERVER_FAST_HASH");
    // Only the exact value "1" turns cheap hashing on; "true" or "01" leave it off.
    options.store.fastPasswordHash = fast && std::string(fast) == "1";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i onto it, so the loop does not read it as an option.
        // Whatever follows is taken, even another flag: "--host --demo" makes "--demo" the host.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (const LimitOption* limit = findLimitOption(arg)) {
            auto text = value();
            if (!text) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            if (!applyLimit(*limit, *text, options.store.limits, error)) return std::nullopt;
        } else if (arg == "--help") {
            // Parsing goes on, so a bad argument after --help is still an error.
            options.help = true;
        } else if (arg == "--demo") {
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
                // Each test also names its option, so at most one can be true, and both false
                // means the value did not suit the option given. Port 0 and 65535 pass; quota 0
                // does not.
                bool portOk = arg == "--port" && number && *number >= 0 && *number <= 65535;
                bool quotaOk = arg == "--quota" && number && *number > 0;
                if (!portOk && !quotaOk) {
                    error = "bad value for " + arg + ": " + *text;
                    return std::nullopt;
                }
                // The range check above keeps the narrowing to int lossless.
                if (arg == "--port")
                    options.port = static_cast<int>(*number);
                else
                    options.store.quotaBytes = *number;
            }
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace marlet::server
