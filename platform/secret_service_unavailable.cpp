// Built when libsecret is missing: there is never a keyring, and keys live in key files.
#include "platform/secret_service.h"

namespace platform {

KeyringAnswer LookupKeyringKey(const std::string&) { return {}; }

bool StoreKeyringKey(const std::string&, const DataKey&) { return false; }

}  // namespace platform
