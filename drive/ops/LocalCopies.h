#pragma once
// The local files that belong to remote items: downloaded copies in the download folder, and
// pictures and thumbnails in the images folder. Remote names are made safe before they become
// local names.

#include "drive/FileInfo.h"

#include <string>

// A file named like the item exists in the download folder.
bool HasLocalCopy(const TMYFILEINFO& item);
// A file named like the item exists in the images folder.
bool HasImageCopy(const TMYFILEINFO& item);
// Images folder + the last "/" piece of the item's compressAddress; empty when that piece is.
std::wstring ThumbnailPath(const TMYFILEINFO& item);
