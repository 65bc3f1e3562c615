#pragma once

// The data key kept in the desktop's Secret Service (the keyring), one per application folder.
// Every call gives up after a short time, so a missing or stuck service never blocks the caller.

#include "platform/secret_box.h"

#include <optional>
#include <string>

namespace platform {

enum class SecretLookup {
    kFound,
    kAbsent,       // the service answered and holds no key for this folder
    kUnavailable,  // no service, no session bus, or no answer in time
};

struct KeyringAnswer {
    SecretLookup outcome = SecretLookup::kUnavailable;
    std::optional<DataKey> key;
};

KeyringAnswer LookupKeyringKey(const std::string& folder);

// True when the service stored the key.
bool StoreKeyringKey(const std::string& folder, const DataKey& key);

}  // namespace platform
