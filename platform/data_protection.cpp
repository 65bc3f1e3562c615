#include "platform/data_protection.h"

#include "platform/app_folder.h"
#include "platform/key_file.h"
#include "platform/secret_box.h"
#include "platform/secret_service.h"

#include <exception>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kKeyFileName = "data.key";

// Once a key file exists it is used, so a keyring that answers only sometimes cannot split the
// secrets between two keys. Otherwise the keyring holds the key, and a key file is made only when
// no keyring answers.
std::optional<DataKey> ResolveKey(const std::filesystem::path& folder) {
    const auto file = folder / kKeyFileName;
    if (auto key = ReadKeyFile(file)) return key;
    std::error_code error;
    if (std::filesystem::exists(file, error)) return std::nullopt;  // damaged: keep it, fail

    KeyringAnswer answer = LookupKeyringKey(folder.string());
    if (answer.outcome == SecretLookup::kFound) return answer.key;
    DataKey fresh = DataKey::Random();
    if (answer.outcome == SecretLookup::kAbsent && StoreKeyringKey(folder.string(), fresh)) return fresh;

    std::filesystem::create_directories(folder, error);
    return CreateKeyFile(file, fresh);
}

// The key of the current application folder, looked up once per folder.
std::optional<DataKey> CurrentKey() {
    static std::mutex mutex;
    static std::filesystem::path cachedFolder;
    static std::optional<DataKey> cachedKey;
    std::lock_guard lock(mutex);
    try {
        auto folder = ApplicationFolder();
        if (!cachedKey || cachedFolder != folder) {
            cachedKey = ResolveKey(folder);
            cachedFolder = folder;
        }
        return cachedKey;
    } catch (const std::exception&) {
        // No usable folder or no random source: nothing can be protected, which callers handle.
        return std::nullopt;
    }
}

}  // namespace

std::filesystem::path DataKeyFile() { return ApplicationFolder() / kKeyFileName; }

std::optional<std::string> ProtectData(std::string_view clear) {
    auto key = CurrentKey();
    if (!key) return std::nullopt;
    return Seal(*key, clear);
}

std::optional<std::string> UnprotectData(std::string_view blob) {
    auto key = CurrentKey();
    if (!key) return std::nullopt;
    return Open(*key, blob);
}

}  // namespace platform
