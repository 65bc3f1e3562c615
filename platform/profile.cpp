/*
 * Typed access to single settings in an INI file. Each read loads the file again, so no state is
 * cached, and the typed functions convert to and from text around the same lookup and write path.
 * A write loads the text, edits one entry and replaces the file, all under one mutex shared by
 * every file.
 */
#include "platform/profile.h"

#include "platform/file_io.h"
#include "platform/ini_text.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace platform {
namespace {

// Serialises the read-modify-write of writers in this process.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

// `text` cut after `limit` UTF-8 characters (never inside a character).
std::string CutToCharacters(std::string_view text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // The cut falls at the start of the first character beyond the limit. With limit 2, "a", a
        // two-byte letter and "b" are cut at byte 3, before "b".
        if (startsCharacter && characters++ == limit) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

std::optional<std::string> StoredValue(const std::filesystem::path& file, std::string_view section,
                                       std::string_view key) {
    auto text = ReadWholeFile(file);
    if (!text) return std::nullopt;
    return ini::FindValue(*text, section, key);
}

// The leading, optionally signed, decimal number of `text`; 0 when it has none. Values beyond
// the range of int are clamped.
int LeadingNumber(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capping at 2147483648, one above INT_MAX, keeps long digit strings from overflowing and
        // still lets "-2147483648" come out exactly; the positive form is clamped to 2147483647
        // below.
        magnitude = std::min<long long>(magnitude * 10 + (c - '0'), 1LL + INT_MAX);
    }
    long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                              std::string_view fallback) {
    auto value = StoredValue(file, section, key);
    // The limit applies to the fallback too, not just to stored text.
    return CutToCharacters(value ? *value : fallback, kProfileTextLimit);
}

int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int fallback) {
    auto value = StoredValue(file, section, key);
    // A missing or empty value gives the fallback, but text without a leading number gives 0:
    // "12px" reads as 12 and "abc" as 0.
    if (!value || value->empty()) return fallback;
    return LeadingNumber(*value);
}

bool ReadProfileBool(const std::filesystem::path& file, std::string_view section, std::string_view key, bool fallback) {
    std::string text = ReadProfileString(file, section, key, fallback ? "True" : "False");
    // Only these two spellings count as true. A stored "TRUE" or "1" reads as false, even when the
    // fallback is true.
    return text == "True" || text == "true";
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    // A line break would split the entry into several lines, and the characters refused next would
    // end a section name or key early when read back.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) return false;
    // Held from the read to the replacement; otherwise two threads changing different keys could
    // each start from the same text and one change would be lost.
    std::lock_guard lock(WriteMutex());
    std::error_code error;
    std::string text;
    if (std::filesystem::exists(file, error)) {
        auto existing = ReadWholeFile(file);
        // An existing file that cannot be read must not be treated as empty, or the replacement
        // would drop its other entries. Only a missing file starts from empty text.
        if (!existing) return false;
        text = std::move(*existing);
    }
    return ReplaceFileAtomically(file, ini::WithValue(text, section, key, value));
}

bool WriteProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int value) {
    return WriteProfileString(file, section, key, std::to_string(value));
}

bool WriteProfileBool(const std::filesystem::path& file, std::string_view section, std::string_view key, bool value) {
    return WriteProfileString(file, section, key, value ? "True" : "False");
}

}  // namespace platform
