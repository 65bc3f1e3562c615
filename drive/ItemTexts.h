#pragma once
// The texts a row or tile shows for a remote item: its type, its size and the tile's tool tip.

#include "drive/FileInfo.h"

#include <string>

// "文件夹" for a folder, else the mime followed by "文件" ("png文件").
std::wstring TypeText(const TMYFILEINFO& item);
// Empty for a folder, else the size text.
std::wstring ItemSizeText(const TMYFILEINFO& item);
// Name, type, size (files) and last change, one a line ("\r\n").
std::wstring TileToolTip(const TMYFILEINFO& item);
