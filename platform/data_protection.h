#pragma once

// Protection of small secrets (remembered passwords) for the current user: the secret is sealed
// with a per-user key that lives in the desktop keyring when one answers, else in the private key
// file "data.key" in the application folder. Nothing here ever stores the clear text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file holding the key when no keyring is used.
std::filesystem::path DataKeyFile();

// The protected form of `clear` (binary bytes), or nothing when no key can be had.
std::optional<std::string> ProtectData(std::string_view clear);

// The clear text of a protected blob, or nothing when it is damaged, was made with another key,
// or no key can be had.
std::optional<std::string> UnprotectData(std::string_view blob);

}  // namespace platform
