#pragma once
// The status line of a drive view: counts for a folder or several selected items, or one
// selected item's name, date and size.

#include "drive/FileInfo.h"

#include <string>
#include <vector>

// The folder's children when nothing is selected, the one selected item, or the selection's counts.
std::wstring StatusText(const TMYFILEINFO& folder, const std::vector<const TMYFILEINFO*>& selected, bool photoView);
