#pragma once
// The list rows and tiles that show a folder's children, built in code from fixed attribute
// lists. Each is named "NetDiskListItem" and carries its item in its tag.

#include "drive/FileInfo.h"

#include <array>
#include <string>

namespace DuiLib {
class CControlUI;
class CMultiListUI;
}  // namespace DuiLib

inline constexpr int kColumnCount = 4;
// The name label is this much narrower than its column (the icon sits in the column too).
inline constexpr int kNameLabelInset = 20;

// Widths of the list header's columns; 0 keeps a label's own width.
using ColumnWidths = std::array<int, kColumnCount>;

// Row: icon, name, modified, type and size in a horizontal layout "LIST_HL".
DuiLib::CControlUI* MakeListRow(TMYFILEINFO& item, const ColumnWidths& columns, bool hasLocalCopy);
// Gives a row's four labels the column widths.
void SetRowColumnWidths(DuiLib::CControlUI* row, const ColumnWidths& columns);
// The widths of the list header's columns now (all 0 without a list or header).
ColumnWidths HeaderColumnWidths(DuiLib::CMultiListUI* list);

struct TileLook {
    bool hasLocalCopy = false;
    std::wstring thumbnailPath;  // empty: the type icon only
};

// Tile: picture, local-copy mark and name in a vertical layout "LIST_VL" with the tool tip.
DuiLib::CControlUI* MakeTile(TMYFILEINFO& item, const TileLook& look);
