// The session header lines (usr_id, usr_token) of a request, checked against a live session store.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "server/context.h"
#include "server/router.h"
#include "server/sessions.h"
#include "server/users.h"

namespace {
using namespace marlet::server;

// One account with one open session, in a store of its own below the temporary folder.
struct Store {
    std::filesystem::path folder;
    Context ctx;
    std::int64_t userId;
    std::string token;

    static StoreSettings settingsIn(const std::filesystem::path& folder) {
        StoreSettings settings;
        settings.dataDir = folder;
        settings.fastPasswordHash = true;
        return settings;
    }
    explicit Store(std::filesystem::path where)
        : folder(std::move(where)),
          ctx(settingsIn(folder)),
          userId(*insertUser(ctx.db(), "fuzz@example.com", "-", 1)),
          token(openSession(ctx.db(), userId)) {}
};

Store& store() {
    static Store* held = [] {
        char pattern[] = "/tmp/marlet-fuzz-session-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        auto* made = new Store(pattern);
        std::atexit([] { std::filesystem::remove_all(store().folder); });
        return made;
    }();
    return *held;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& s = store();
    // The two header values, split at the first line break.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(input.find('\n'), input.size());
    httplib::Request request;
    request.headers.emplace("usr_id", std::string(input.substr(0, cut)));
    request.headers.emplace("usr_token", std::string(input.substr(std::min(cut + 1, input.size()))));
    std::lock_guard lock(s.ctx.dbMutex());
    const auto user = sessionUser(s.ctx, request);
    if (user && (*user != s.userId || request.get_header_value("usr_token") != s.token)) __builtin_trap();
    return 0;
}
