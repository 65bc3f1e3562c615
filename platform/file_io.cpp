/*
 * Reads and writes whole buffers and files through POSIX descriptors and streams. Replacing a file
 * resolves links first, picks the mode, fills and syncs a temporary file, and renames it last, so
 * a failure before the rename leaves the target as it was.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Shared loop for read and write, which may transfer fewer bytes than asked. A 10-byte request
// answered with 4 continues at data + 4 for the remaining 6. A size of 0 succeeds without any
// call.
template <typename Io, typename Byte>
bool Fully(Io io, int fd, Byte* data, std::size_t size) {
    while (size > 0) {
        ssize_t done = io(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// The mode open(..., requested) would give a new file. The umask is read from /proc because
// umask() can only be queried by changing it, which would race with other threads.
mode_t ModeOfNewFile(mode_t requested) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text: a umask of 0022 turns a requested 0666 into 0644.
        if (line.rfind("Umask:", 0) == 0)
            return requested & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return requested & 0644;
}

}  // namespace

bool ReadFully(int fd, void* data, std::size_t size) { return Fully(::read, fd, static_cast<char*>(data), size); }

bool WriteFully(int fd, const void* data, std::size_t size) {
    return Fully(::write, fd, static_cast<const char*>(data), size);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return content;
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content, mode_t newFileMode) {
    std::error_code error;
    std::filesystem::path target = file;
    // rename() would replace the link itself, so the target is resolved first.
    if (std::filesystem::is_symlink(file, error)) {
        target = std::filesystem::canonical(file, error);
        if (error) return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    struct stat existing {};
    bool exists = ::stat(target.c_str(), &existing) == 0;
    mode_t mode = exists ? (existing.st_mode & 07777) : ModeOfNewFile(newFileMode);

    // The temporary file shares the target's folder because rename() cannot cross file systems.
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp creates the file with mode 0600, hence the explicit fchmod. The fsync comes before
    // the rename so that the new name does not refer to data still unwritten.
    bool ok = ::fchmod(fd, mode) == 0 && WriteFully(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace platform
