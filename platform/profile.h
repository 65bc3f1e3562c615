#pragma once

// Settings files in the classic INI layout ("[SECTION]" lines followed by "KEY=value" lines),
// read and written one value at a time. Every call goes straight to the file, so two callers on
// the same path see each other's writes at once. Texts are UTF-8; section and key names match
// without regard to ASCII case.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The longest text a read returns, in characters; longer values are cut.
inline constexpr std::size_t kProfileTextLimit = 254;

// The stored text of `key` in `section`, or `fallback` when the file, the section or the key is
// missing. Either is cut to kProfileTextLimit characters.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view fallback);

// The leading decimal number of the stored text ("12abc" reads 12, "abc" reads 0), or `fallback`
// when the key is missing or its text is empty.
int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int fallback);

// True exactly when the stored text is "True" or "true"; `fallback` when the key is missing.
bool ReadProfileBool(const std::filesystem::path& file, std::string_view section, std::string_view key, bool fallback);

// Stores `value` under `key`, creating the file, the section and the key as needed and keeping
// every other line as it was. The file is replaced atomically. Returns false when the file cannot
// be written (e.g. its folder is missing) or when a name or the value holds a line break, or the
// section name a "]" or the key an "=", which would change other entries.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

// Stores the decimal text of `value`.
bool WriteProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int value);

// Stores "True" or "False".
bool WriteProfileBool(const std::filesystem::path& file, std::string_view section, std::string_view key, bool value);

}  // namespace platform
