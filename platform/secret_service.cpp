#include "platform/secret_service.h"

#include "platform/failure_report.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

constexpr std::chrono::seconds kServiceTimeLimit{3};

const SecretSchema* KeySchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.marlet.Desktop.DataKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "folder";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Without a configured session bus, GLib would try to launch one; there is no keyring then.
bool SessionBusConfigured() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the environment changes only at start-up, before any thread runs
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime != nullptr && *runtime != '\0' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// Runs `work` on a thread of its own and waits for it at most kServiceTimeLimit. A keyring or
// bus that does not answer can block inside GLib (connecting and authenticating ignore the
// cancellable), so on time-out the thread is cancelled and left to finish on its own while the
// caller goes on with `onTimeout`.
template <typename Result>
Result WithinTimeLimit(std::function<Result(GCancellable*)> work, Result onTimeout) {
    struct Shared {
        GCancellable* cancellable = g_cancellable_new();
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Result> result;
        ~Shared() { g_object_unref(cancellable); }
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work), onTimeout] {
        // A failing call answers at once, as one that timed out does after waiting.
        Result result = onTimeout;
        RunGuarded("asking the keyring", [&] { result = work(shared->cancellable); });
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(result);
        shared->done.notify_one();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, kServiceTimeLimit, [&] { return shared->result.has_value(); })) {
        g_cancellable_cancel(shared->cancellable);
        return onTimeout;
    }
    return std::move(*shared->result);
}

}  // namespace

KeyringAnswer LookupKeyringKey(const std::string& folder) {
    if (!SessionBusConfigured()) return {};
    return WithinTimeLimit<KeyringAnswer>(
        [folder](GCancellable* cancellable) -> KeyringAnswer {
            GError* error = nullptr;
            gchar* secret =
                secret_password_lookup_sync(KeySchema(), cancellable, &error, "folder", folder.c_str(), nullptr);
            if (error != nullptr) {
                g_error_free(error);
                return {};
            }
            if (secret == nullptr) return {SecretLookup::kAbsent, std::nullopt};
            auto key = DataKey::FromHex(secret);
            secret_password_free(secret);
            // A value that is no key of ours is treated like an unreachable keyring: never overwritten.
            if (!key) return {};
            return {SecretLookup::kFound, key};
        },
        {});
}

bool StoreKeyringKey(const std::string& folder, const DataKey& key) {
    if (!SessionBusConfigured()) return false;
    return WithinTimeLimit<bool>(
        [folder, key](GCancellable* cancellable) {
            GError* error = nullptr;
            std::string hex = key.ToHex();
            gboolean stored =
                secret_password_store_sync(KeySchema(), SECRET_COLLECTION_DEFAULT, "Marlet data key", hex.c_str(),
                                           cancellable, &error, "folder", folder.c_str(), nullptr);
            sodium_memzero(hex.data(), hex.size());
            bool ok = stored && error == nullptr;
            if (error != nullptr) g_error_free(error);
            return ok;
        },
        false);
}

}  // namespace platform
