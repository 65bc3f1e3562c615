#include "drive/photos/SavePhoto.h"

#include "drive/ops/LocalCopies.h"

bool CopyPhotoTo(const TMYFILEINFO& photo, const std::filesystem::path& target) {
    const std::filesystem::path source = ImageCopyPath(photo);
    if (source.empty()) return false;
    std::error_code error;
    // Without overwrite the target is created exclusively: an existing file stays as it was.
    return std::filesystem::copy_file(source, target, std::filesystem::copy_options::none, error);
}
