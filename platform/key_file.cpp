/*
 * Loads and stores a fixed-size key as the raw bytes of a private file. Reading makes its checks
 * on the opened descriptor, so they concern the same file the bytes come from. Creation ends by
 * returning either the caller's key or the one that was stored first.
 */
#include "platform/key_file.h"

#include "platform/file_io.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Gives up ownership: the destructor then sees -1 and closes nothing.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

std::optional<DataKey> ReadKeyFile(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != static_cast<off_t>(DataKey::kSize))
        return std::nullopt;
    // Any group or other permission bit, as in 0640, triggers the tightening; if that fails, the
    // key is not used.
    if ((status.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) return std::nullopt;
    DataKey::Bytes bytes;
    if (!ReadFully(fd.get(), bytes.data(), bytes.size())) return std::nullopt;
    DataKey key(bytes);
    // Wipes the stack copy; sodium_memzero is not optimised away as a plain memset could be.
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

std::optional<DataKey> CreateKeyFile(const std::filesystem::path& file, const DataKey& key) {
    // Write a private temporary file completely, then give it its name with link(), which never
    // replaces an existing key.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    bool written = ::fchmod(fd.get(), 0600) == 0 && WriteFully(fd.get(), key.bytes().data(), key.bytes().size()) &&
                   ::fsync(fd.get()) == 0;
    // Closed by hand to learn the result, and released so that the destructor does not close the
    // number again.
    written = ::close(fd.release()) == 0 && written;
    bool linked = written && ::link(temporary.c_str(), file.c_str()) == 0;
    // errno must be read before unlink(), which may overwrite it.
    bool lostRace = written && !linked && errno == EEXIST;
    ::unlink(temporary.c_str());
    if (linked) return key;
    if (lostRace) return ReadKeyFile(file);
    return std::nullopt;
}

}  // namespace platform
