#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// read() or write() of exactly `size` bytes, resuming after interruptions; false on an error or
// an early end of file.
bool ReadFully(int fd, void* data, std::size_t size);
bool WriteFully(int fd, const void* data, std::size_t size);

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces `file` with `content` so that readers see either the old or the new content, never a
// mix: the content goes to a temporary file beside it, which is then renamed over it. A new file
// gets `newFileMode` (less the umask); an existing one keeps its mode. A symbolic link is
// followed, so the file it points to is replaced.
bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content, mode_t newFileMode = 0644);

}  // namespace platform
