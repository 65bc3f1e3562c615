#include "transfer/partial_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// O_NONBLOCK: a FIFO put in the file's place must not hang the open.
constexpr int kWriteFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kPrivateFileMode = 0600;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

PartialFileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool IsOwnRegularFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_uid == ::geteuid(); }

// Opens path, keeping the descriptor only when it is a regular file of ours (and, when `only` is
// given, that very file); -1 otherwise. `identity` receives what it opened.
int OpenChecked(const std::string& path, int flags, const PartialFileIdentity* only, PartialFileIdentity& identity) {
    const int descriptor = ::open(path.c_str(), flags, kPrivateFileMode);
    if (descriptor < 0) return -1;
    struct stat info {};
    if (::fstat(descriptor, &info) == 0 && IsOwnRegularFile(info)) {
        identity = IdentityOf(info);
        if (only == nullptr || identity == *only) return descriptor;
    }
    ::close(descriptor);
    return -1;
}

// A descriptor of the task's own partial file, else of a new one (and `own` names it); -1 when
// neither can be had.
int OpenOwn(const std::string& path, PartialFileIdentity& own) {
    PartialFileIdentity opened;
    if (own.IsKnown()) {
        // Looked at before opening: opening a device or FIFO can have effects of its own.
        struct stat byPath {};
        if (::lstat(path.c_str(), &byPath) == 0) {
            if (!IsOwnRegularFile(byPath) || IdentityOf(byPath) != own) return -1;
            return OpenChecked(path, kWriteFlags | O_APPEND, &own, opened);
        }
        if (errno != ENOENT) return -1;
        // Removed meanwhile (by the user): the download starts again in a new file.
    }
    const int created = OpenChecked(path, kWriteFlags | O_APPEND | O_CREAT | O_EXCL, nullptr, opened);
    if (created >= 0) own = opened;
    return created;
}

}  // namespace

PartialFile::OpenResult PartialFile::Open(const std::string& path, PartialFileIdentity& own,
                                          std::optional<PartialFile>& opened) {
    opened.reset();
    const int descriptor = OpenOwn(path, own);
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
    if (::lstat(path.c_str(), &byPath) != 0 || !SameFile(byDescriptor, byPath)) {
        return OpenResult::Busy;
    }
    opened.emplace(std::move(file));
    return OpenResult::Opened;
}

int OpenForRewrite(const std::string& path) {
    struct stat byPath {};
    if (::lstat(path.c_str(), &byPath) == 0 && !IsOwnRegularFile(byPath)) return -1;
    PartialFileIdentity opened;
    // Emptied only once it is known to be a file of ours.
    const int descriptor = OpenChecked(path, kWriteFlags | O_CREAT, nullptr, opened);
    if (descriptor >= 0 && ::ftruncate(descriptor, 0) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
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
