#include "transfer/local_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "transfer/http_file_transfer.h"

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link fails when the target exists.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool PathIsTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool DownloadPathIsFree(const std::string& path) {
    return !PathIsTaken(path) && !PathIsTaken(path + kPartialFileSuffix);
}

std::string SafeFileName(const std::string& remoteName) {
    if (remoteName.empty()) return "_";
    std::string name = remoteName;
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    // Leading dots would hide the file (".bashrc" in a download folder set to the home folder),
    // and "." and ".." name folders.
    for (char& c : name) {
        if (c != '.') break;
        c = '_';
    }
    return FitFileName(name);
}

std::string FitFileName(const std::string& stem, const std::string& tail) {
    if (stem.size() + tail.size() <= kMaxFileNameBytes) return stem + tail;
    std::size_t cut = tail.size() < kMaxFileNameBytes ? kMaxFileNameBytes - tail.size() : 0;
    // Never inside a character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    return stem.substr(0, cut) + tail;
}

std::string FitFileName(const std::string& name) {
    if (name.size() <= kMaxFileNameBytes) return name;
    // An extension is kept when it is short enough to be one; a leading dot starts a hidden name.
    constexpr std::size_t kLongestExtension = 16;
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= kLongestExtension;
    return hasExtension ? FitFileName(name.substr(0, dot), name.substr(dot)) : FitFileName(name, "");
}
