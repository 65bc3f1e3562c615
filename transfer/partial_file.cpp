#include "transfer/partial_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

PartialFile::OpenResult PartialFile::Open(const std::string& path, std::optional<PartialFile>& opened) {
    opened.reset();
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) return OpenResult::Failed;
    PartialFile file(descriptor, path);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? OpenResult::Busy : OpenResult::Failed;
    }
    // The holder before us may have renamed the file into place: then this descriptor names the
    // finished file, not a partial one.
    struct stat byDescriptor {};
    struct stat byPath {};
    if (::fstat(descriptor, &byDescriptor) != 0) return OpenResult::Failed;
    if (::stat(path.c_str(), &byPath) != 0 || !SameFile(byDescriptor, byPath)) {
        return OpenResult::Busy;
    }
    opened.emplace(std::move(file));
    return OpenResult::Opened;
}

PartialFile::PartialFile(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

PartialFile& PartialFile::operator=(PartialFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

PartialFile::~PartialFile() {
    if (descriptor_ >= 0) ::close(descriptor_);  // also releases the lock
}

std::int64_t PartialFile::Size() const {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

PartialFile::AppendResult PartialFile::AppendAt(std::int64_t offset, std::string_view bytes) {
    const std::int64_t size = Size();
    if (size < 0) return AppendResult::Failed;
    if (size != offset) return AppendResult::Moved;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // Leave no torn piece behind: the file stays as long as it was.
            const bool restored = ::ftruncate(descriptor_, offset) == 0;
            static_cast<void>(restored);
            return AppendResult::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return AppendResult::Appended;
}

bool PartialFile::Truncate() { return ::ftruncate(descriptor_, 0) == 0; }
