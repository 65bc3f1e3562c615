#pragma once

// Lookup and editing of one value in the text of an INI file, without any file access.

#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// The value of `key` in the first section named `section` (names compared without regard to
// ASCII case, surrounding blanks of names and values ignored), or nothing when either is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` in `section` set to `value`: an existing key line is rewritten in place, a new
// key goes after the section's last entry, a new section at the end. Other lines stay unchanged.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace platform::ini
