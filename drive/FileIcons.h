#pragma once
// The icons of remote items: image descriptions from the small (16 px) and large (96 px) type
// sheets, each ending in a blank. Files are sorted into eight type cells by their mime.

#include "drive/FileInfo.h"

#include <string>

// The type cell of a file's mime (compared lower-cased): 1 images, 2 documents and sources,
// 3 programs, 4 archives, 5 text, 6 audio, 7 video and subtitles, 8 anything else.
int FileCategory(const std::wstring& mime);

// Small icon of a list row: the top-level item (no parent), a folder, or the file's type cell,
// from the sheet with the local-copy mark when the file has a local copy.
std::wstring SmallIcon(const TMYFILEINFO& item, bool hasLocalCopy);
// Large icon of a tile: a folder or the file's type cell.
std::wstring LargeIcon(const TMYFILEINFO& item);
