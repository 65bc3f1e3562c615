/*
 * Keeps file contents in three folders: finished blobs, partial uploads and thumbnails. An upload
 * grows through writePiece until promotePartial renames it into the blobs, while generated
 * contents go through writeDurably. These paths flush the data, and the folder when a name in it
 * changed, before they report success. collectOrphans sorts out what a crash left behind, relying
 * on the caller's tests for which names are still in use.
 */
#include "server/blobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "server/codec.h"

namespace marlet::server {

namespace {
// Owns one descriptor and closes it at the end of the scope; a negative value stands for none.
// Copies are forbidden because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The swap hands the old descriptor to `other`, whose destructor closes it.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// pwrite may take only a part: if 4 of 10 bytes at offset 100 are written, the next round writes 6
// at 104. A result of 0 counts as failure, or the loop might never end.
bool writeAll(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return true;
}

bool syncFolder(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

// Fills a temporary with `fill` and renames it into place, flushing both: a crash leaves either
// nothing or the whole file.
bool writeDurably(const std::filesystem::path& path, const std::function<bool(int fd)>& fill) {
    // A name of its own, so that two writers of the same file never share a temporary.
    auto temporary = path;
    // The temporary lies in the target's folder, so the rename stays within one file system and
    // replaces the target in one step. collectOrphans knows leftovers by the ".tmp" ending.
    temporary += std::string(".").append(randomHex(8)).append(".tmp");
    {
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        // The contents must reach the disk before the rename, or a crash could leave the final
        // name on an incomplete file.
        if (!fd || !fill(fd.get()) || ::fsync(fd.get()) != 0) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec && syncFolder(path.parent_path());
}
}  // namespace

BlobStore::BlobStore(const std::filesystem::path& dataDir)
    : blobs_(dataDir / "blobs"), partial_(dataDir / "partial"), thumbs_(dataDir / "thumbs") {
    std::filesystem::create_directories(blobs_);
    std::filesystem::create_directories(partial_);
    std::filesystem::create_directories(thumbs_);
}

std::filesystem::path BlobStore::blobPath(std::string_view blob) const { return blobs_ / std::string(blob); }
std::filesystem::path BlobStore::partialPath(std::string_view sname) const { return partial_ / std::string(sname); }
std::filesystem::path BlobStore::thumbnailPath(std::string_view blob) const {
    return thumbs_ / (std::string(blob) + ".png");
}

bool BlobStore::writePiece(std::string_view sname, std::int64_t offset, std::string_view bytes) {
    auto path = partialPath(sname);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    bool created = false;
    // Trying without O_CREAT first tells a new file from an existing one; only a new one needs its
    // folder flushed.
    if (!fd && errno == ENOENT) {
        fd = Fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        created = true;
    }
    if (!fd) return false;
    // With 300 bytes stored, 50 bytes at offset 200 leave a file of 250, so a piece sent again
    // replaces the old tail. An offset past the end fills the gap with zeros.
    bool written =
        ::ftruncate(fd.get(), offset) == 0 && writeAll(fd.get(), bytes, offset) && ::fdatasync(fd.get()) == 0;
    // A new file's name lives in its folder: without this, a crash could lose the stored piece.
    return written && (!created || syncFolder(partial_));
}

std::int64_t BlobStore::partialSize(std::string_view sname) const {
    std::error_code ec;
    auto size = std::filesystem::file_size(partialPath(sname), ec);
    // A missing file counts as 0 bytes, like an upload not yet begun.
    return ec ? 0 : static_cast<std::int64_t>(size);
}

void BlobStore::dropPartial(std::string_view sname) {
    std::error_code ec;
    std::filesystem::remove(partialPath(sname), ec);
}

bool BlobStore::promotePartial(std::string_view sname, std::string_view blob) {
    {
        Fd fd(::open(partialPath(sname).c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd || ::fsync(fd.get()) != 0) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partialPath(sname), blobPath(blob), ec);
    // The rename changes both folders, so both are flushed.
    return !ec && syncFolder(blobs_) && syncFolder(partial_);
}

std::optional<std::string> BlobStore::storeBytes(std::string_view bytes) {
    std::string blob = randomHex(16);
    if (!writeFileDurably(blobPath(blob), bytes)) return std::nullopt;
    return blob;
}

std::optional<std::string> BlobStore::storeSparse(std::int64_t size, std::string_view tail) {
    auto tailBytes = static_cast<std::int64_t>(tail.size());
    // Keeps the tail's offset from going negative. A size of 1000 with a 22-byte tail puts the
    // tail at 978.
    if (size < tailBytes) return std::nullopt;
    std::string blob = randomHex(16);
    bool stored = writeDurably(blobPath(blob), [&](int fd) {
        return ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
               writeAll(fd, tail, static_cast<off_t>(size - tailBytes));
    });
    if (!stored) return std::nullopt;
    return blob;
}

void BlobStore::removeBlob(std::string_view blob) {
    std::error_code ec;
    std::filesystem::remove(blobPath(blob), ec);
    std::filesystem::remove(thumbnailPath(blob), ec);
}

void BlobStore::collectOrphans(const NameTest& isReferencedBlob, const NameTest& isUnfinishedUpload) {
    auto isTemporary = [](const std::filesystem::path& path) { return path.extension() == ".tmp"; };
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(partial_, ec)) {
        if (!isUnfinishedUpload(entry.path().filename().string())) std::filesystem::remove(entry.path(), ec);
    }
    for (const auto& entry : std::filesystem::directory_iterator(blobs_, ec)) {
        std::string name = entry.path().filename().string();
        if (!isTemporary(entry.path()) && isReferencedBlob(name)) continue;
        // The blob's name is tested as an upload name, so this finds only uploads promoted under
        // their own name. A partial file already there is not overwritten; the blob is removed
        // instead.
        if (!isTemporary(entry.path()) && isUnfinishedUpload(name) && !std::filesystem::exists(partialPath(name)))
            std::filesystem::rename(entry.path(), partialPath(name), ec);
        else
            std::filesystem::remove(entry.path(), ec);
    }
    for (const auto& entry : std::filesystem::directory_iterator(thumbs_, ec)) {
        // The thumbnail "abc.png" belongs to the blob "abc"; a leftover temporary ends in ".tmp"
        // and is removed.
        bool ofStoredFile = entry.path().extension() == ".png" && isReferencedBlob(entry.path().stem().string());
        if (!ofStoredFile) std::filesystem::remove(entry.path(), ec);
    }
    syncFolder(blobs_);
    syncFolder(partial_);
}

bool writeFileDurably(const std::filesystem::path& path, std::string_view bytes) {
    return writeDurably(path, [bytes](int fd) { return writeAll(fd, bytes, 0); });
}

}  // namespace marlet::server
