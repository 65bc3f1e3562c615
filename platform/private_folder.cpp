/*
 * Creates and checks folders reserved for the effective user. MakePrivateFolder may tighten an
 * existing folder, while PrivateFolderOrNew leaves it alone and falls back to a fresh name.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

bool IsOwnFolder(const struct stat& info) { return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid(); }

}  // namespace

bool IsPrivateFolder(const std::filesystem::path& path) {
    struct stat info {};
    // lstat() does not follow a link, so a link fails the folder test. The mask includes the
    // setuid, setgid and sticky bits: 02700 is refused as well.
    return ::lstat(path.c_str(), &info) == 0 && IsOwnFolder(info) && (info.st_mode & 07777) == kPrivateFolderMode;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    // The error can be ignored because mkdir() fails below if the parent is still missing.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), kPrivateFolderMode) == 0) return IsPrivateFolder(folder);
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !IsOwnFolder(info)) return false;
    return ::chmod(folder.c_str(), kPrivateFolderMode) == 0;
}

std::filesystem::path NewPrivateFolder(const std::filesystem::path& prefix) {
    std::string pattern = prefix.string() + "XXXXXX";
    // mkdtemp() replaces the six X characters in place, so `pattern` then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::filesystem::path PrivateFolderOrNew(const std::filesystem::path& folder) {
    // mkdir's mode is cut by the umask: a folder made just now is checked like an existing one.
    ::mkdir(folder.c_str(), kPrivateFolderMode);
    return IsPrivateFolder(folder) ? folder : NewPrivateFolder(folder.string() + "-");
}

}  // namespace platform
