#pragma once
// The pictures and thumbnails of remote items in the images folder, which names its files by item
// id, never by a name the service chose. Downloaded copies are found by LocalCopyFinder.

#include "drive/FileInfo.h"

#include <filesystem>
#include <string>

// The item's picture in the images folder: the thumbnail the service sent, which "save as"
// copies. Empty while no user is signed in.
std::filesystem::path ImageCopyPath(const TMYFILEINFO& item);
// The item's picture is in the images folder.
bool HasImageCopy(const TMYFILEINFO& item);
// Where a tile's thumbnail goes (ImageCopyPath); empty for an item without a thumbnail address.
std::wstring ThumbnailPath(const TMYFILEINFO& item);
