#pragma once

// Conversions between the three text forms the client handles: wide text (user interface and
// local paths), narrow text (UTF-8 on this platform) and GBK bytes as older peers send them.
// Every function is self-contained and thread-safe: no process-wide locale is touched.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Wide text to narrow text. Stops before the first character that cannot be encoded
// (a lone surrogate or a value beyond U+10FFFF).
std::string WideToAnsi(std::wstring_view text);

// Narrow text to wide text. Stops before the first invalid byte sequence.
std::wstring AnsiToWide(std::string_view text);

// Narrow text and UTF-8 are the same encoding here; both directions repair invalid byte
// sequences with U+FFFD so the result is always valid UTF-8.
std::string Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);

// UTF-8 bytes to GBK; characters without a GBK form become "?", invalid UTF-8 does too.
std::string Utf8ToGbk(const char* bytes, std::size_t count);

// True when the bytes (up to the terminator) are a complete, valid GBK sequence.
bool IsGbkText(const char* text);

// True when the bytes contain a GBK character outside the full-width symbol row (lead 0xA3).
bool HasGbkChinese(const char* text);

// GBK bytes to UTF-8: bytes below 0x80 are copied, every other byte starts a two-byte character.
// A pair without a GBK meaning becomes U+FFFD.
std::string GbkToUtf8(const char* bytes, std::size_t count);

// The form every text takes on the wire: valid UTF-8 passes unchanged; other text that is valid
// GBK is converted to UTF-8; anything else passes unchanged.
std::string ToWireText(const char* text);
std::string ToWireText(const std::string& text);

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// One well-formed UTF-8 character: its code point and how many bytes it takes.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};
// Decodes the character at the start of text; none for an ill-formed one (a stray or missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF).
std::optional<Decoded> DecodeUtf8(std::string_view text);

// Replaces every non-overlapping match of pattern, scanning left to right and never rescanning
// inserted text. An empty pattern leaves the text unchanged.
void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
