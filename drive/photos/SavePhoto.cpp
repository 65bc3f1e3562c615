#include "drive/photos/SavePhoto.h"

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/text_encoding.h"
#include "transfer/local_files.h"

bool CopyPhotoTo(const TMYFILEINFO& photo, const std::filesystem::path& target) {
    const std::wstring images = LocalPaths::GetImageCacheFolder();
    if (images.empty()) return false;
    const std::filesystem::path source = ToLocalPath(images) / SafeFileName(WideToAnsi(photo.name));
    std::error_code error;
    // Without overwrite the target is created exclusively: an existing file stays as it was.
    return std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error);
}
