#include "drive/ops/LocalCopies.h"

#include "client/local_path.h"
#include "client/local_paths.h"
#include "drive/LocalName.h"

#include <filesystem>

namespace {

std::filesystem::path LocalFile(const std::wstring& folder, const std::wstring& remoteName) {
    return ToLocalPath(folder) / ToLocalPath(LocalNameFor(remoteName));
}

bool FileIn(const std::wstring& folder, const std::wstring& remoteName) {
    if (folder.empty()) return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(LocalFile(folder, remoteName), ignored);
}

}  // namespace

bool HasLocalCopy(const TMYFILEINFO& item) {
    return !item.IsFolder() && FileIn(LocalPaths::GetDownloadFolder(), item.name);
}

bool HasImageCopy(const TMYFILEINFO& item) {
    return !item.IsFolder() && FileIn(LocalPaths::GetImageCacheFolder(), item.name);
}

std::wstring ThumbnailPath(const TMYFILEINFO& item) {
    const std::wstring& address = item.compressAddress;
    const std::wstring last = address.substr(address.find_last_of(L'/') + 1);
    const std::wstring folder = LocalPaths::GetImageCacheFolder();
    if (last.empty() || folder.empty()) return {};
    return FromLocalPath(LocalFile(folder, last));
}
