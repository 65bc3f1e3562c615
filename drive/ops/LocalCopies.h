#pragma once
// The local files that belong to remote items: downloaded copies in the download folder, and
// pictures and thumbnails in the images folder. Remote names are made safe before they become
// local names; the images folder names its files by item id, never by a name the service chose.

#include "drive/FileInfo.h"

#include <filesystem>
#include <string>

// A file named like the item exists in the download folder.
bool HasLocalCopy(const TMYFILEINFO& item);
// The item's picture in the images folder: the thumbnail the service sent, which "save as"
// copies. Empty while no user is signed in.
std::filesystem::path ImageCopyPath(const TMYFILEINFO& item);
// The item's picture is in the images folder.
bool HasImageCopy(const TMYFILEINFO& item);
// Where a tile's thumbnail goes (ImageCopyPath); empty for an item without a thumbnail address.
std::wstring ThumbnailPath(const TMYFILEINFO& item);
