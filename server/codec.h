#pragma once
// Encodings and digests the protocol needs: Base64 text, MD5 of files, random ids.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::server {

// Standard Base64 with padding; nothing on malformed input.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

// Well-formed UTF-8: no stray, truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// 32 lower-case hex digits of the MD5 of a file's contents; nothing when it cannot be read.
std::optional<std::string> md5OfFile(const std::filesystem::path& path);
std::string md5OfBytes(std::string_view bytes);

// Hex text of `bytes` random bytes from the system's secure source.
std::string randomHex(size_t bytes);
// A keyed-free digest of a secret, so that the database never holds the secret itself.
std::string digestHex(std::string_view secret);
// Compares equal-length texts in time independent of where they differ.
bool equalConstantTime(std::string_view a, std::string_view b);

}  // namespace marlet::server
