#pragma once
// Where a submenu goes: beside the menu holding its item, on the side the menu chain already
// grows to, kept on the work area of its monitor. All rectangles are in screen coordinates.
#include "duilib/UIDefs.h"

#include <vector>

namespace DuiLib {

struct SubmenuPlacement {
    RECT item;                     // the item opening the submenu
    RECT parentMenu;               // the menu window holding that item
    SIZE size;                     // the submenu's measured size
    RECT workArea;                 // of the monitor holding the submenu
    std::vector<RECT> olderMenus;  // open menus, oldest first, up to (not including) parentMenu
};

RECT PlaceSubmenu(const SubmenuPlacement& in);

// A menu opened with its top-left corner at a point, kept on the desktop: passing the right or
// bottom edge it flips to the left of / above the point, passing the left or top edge it moves
// right / down by its own size (each edge checked once, in that order).
RECT KeepMenuOnDesktop(RECT menu, const RECT& desktop);

// A context menu kept inside the window it belongs to: moved up by what passes the window's
// bottom, then left by what passes its right edge.
RECT KeepMenuInsideWindow(RECT menu, const RECT& window);

}  // namespace DuiLib
