/*
 * Maps an item to a cache file named by its decimal id; the path is computed without looking at
 * the disk, and only HasImageCopy checks that a file is there.
 */
#include "drive/ops/LocalCopies.h"

#include "client/local_path.h"
#include "client/local_paths.h"

#include <filesystem>

namespace {

bool IsFileAt(const std::filesystem::path& path) {
    // The error_code overload makes a failed lookup count as false instead of throwing.
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::filesystem::path ImageCopyPath(const TMYFILEINFO& item) {
    const std::wstring folder = LocalPaths::GetImageCacheFolder();
    if (folder.empty()) return {};
    return ToLocalPath(folder) / std::to_string(item.id);
}

bool HasImageCopy(const TMYFILEINFO& item) { return !item.IsFolder() && IsFileAt(ImageCopyPath(item)); }

std::wstring ThumbnailPath(const TMYFILEINFO& item) {
    if (item.compressAddress.empty()) return {};
    return FromLocalPath(ImageCopyPath(item));
}
