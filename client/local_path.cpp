/*
 * Converts between wide text and file system paths through the shared text encoding helpers.
 */
#include "client/local_path.h"

#include "client/text_encoding.h"

std::filesystem::path ToLocalPath(std::wstring_view text) { return std::filesystem::path(WideToAnsi(text)); }

std::wstring FromLocalPath(const std::filesystem::path& path) { return AnsiToWide(Utf8ToAnsi(path.native())); }
