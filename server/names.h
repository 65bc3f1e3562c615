#pragma once
// Rules for item names: what a name may hold, its type text, and free names on a clash.

#include <cstddef>
#include <string>
#include <string_view>

namespace marlet::server {

constexpr size_t kMaxNameChars = 256;
// Bounds the bytes too: a name of few characters may still be long in bytes.
constexpr size_t kMaxNameBytes = 1024;

enum class NameProblem { None, Empty, TooLong, SpecialChars };

// Invalid UTF-8 counts as special characters.
NameProblem checkName(std::string_view name);
// Number of UTF-8 code points (bytes that do not continue a sequence).
size_t utf8Length(std::string_view text);
// "directory" for folders, else the lower-case extension without its dot.
std::string mimeOf(std::string_view name, bool isDir);
bool isImageName(std::string_view name);
// "report (2).doc" for attempt 2 of "report.doc"; folders get the suffix at the end.
std::string numberedName(std::string_view name, bool isDir, int attempt);

}  // namespace marlet::server
