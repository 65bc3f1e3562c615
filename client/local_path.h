#pragma once

// The one place where wide text becomes a local path and back. Names on disk are UTF-8 here.
// libstdc++ converts wchar_t text to and from std::filesystem::path through a codecvt of the C
// locale, which throws on any non-ASCII character; so no other code converts between the two.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path ToLocalPath(std::wstring_view text);

// A name on disk that is not valid UTF-8 shows its invalid bytes as U+FFFD.
std::wstring FromLocalPath(const std::filesystem::path& path);
