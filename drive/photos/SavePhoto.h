#pragma once
// Saving a photo: the copy of its picture in the images folder goes to a file the user names.

#include "drive/FileInfo.h"

#include <filesystem>

// Copies the images-folder copy of `photo` to `target`. An existing file at `target` is never
// overwritten; false when nothing was copied.
bool CopyPhotoTo(const TMYFILEINFO& photo, const std::filesystem::path& target);
