/*
 * Computes menu rectangles by plain arithmetic, without touching a window. A first position is
 * chosen and then corrected edge by edge, so the order of the checks decides which edge wins.
 */
#include "controls/MenuPlacement.h"

#include <algorithm>

namespace DuiLib {

RECT PlaceSubmenu(const SubmenuPlacement& in) {
    const RECT& parent = in.parentMenu;
    const int cx = in.size.cx, cy = in.size.cy;
    RECT rc{parent.right, in.item.top, parent.right + cx, in.item.top + cy};
    // Keep growing the way the chain already grows.
    for (const RECT& older : in.olderMenus) {
        // An older menu on the right means the chain grows left. With the parent at 500 to 700 and
        // cx 150, the submenu spans 350 to 500.
        if (older.left >= parent.right) {
            rc.right = parent.left;
            rc.left = rc.right - cx;
            break;
        }
        if (older.top >= parent.bottom) {
            rc.bottom = parent.top;
            rc.top = rc.bottom - cy;
            break;
        }
    }
    // Moving up by the full height puts the bottom at the item's top: 900 to 1200 becomes 600 to
    // 900.
    if (rc.bottom > in.workArea.bottom) {
        rc.top -= cy;
        rc.bottom -= cy;
    }
    if (rc.right > in.workArea.right) {
        rc.right = parent.left;
        rc.left = rc.right - cx;
    }
    // Checked after the bottom, so a submenu too tall for either direction hangs down from the
    // item.
    if (rc.top < in.workArea.top) {
        rc.top = in.item.top;
        rc.bottom = rc.top + cy;
    }
    if (rc.left < in.workArea.left) {
        rc.left = parent.right;
        rc.right = rc.left + cx;
    }
    return rc;
}

RECT KeepMenuOnDesktop(RECT menu, const RECT& desktop) {
    const int cx = menu.Width(), cy = menu.Height();
    auto shift = [&menu](int dx, int dy) {
        menu.left += dx;
        menu.right += dx;
        menu.top += dy;
        menu.bottom += dy;
    };
    if (menu.right > desktop.right) shift(-cx, 0);
    if (menu.bottom > desktop.bottom) shift(0, -cy);
    if (menu.left < desktop.left) shift(cx, 0);
    if (menu.top < desktop.top) shift(0, cy);
    return menu;
}

RECT KeepMenuInsideWindow(RECT menu, const RECT& window) {
    // Clamping at zero leaves a menu that already fits where it is.
    const int up = std::max(0, menu.bottom - window.bottom);
    const int left = std::max(0, menu.right - window.right);
    return {menu.left - left, menu.top - up, menu.right - left, menu.bottom - up};
}

}  // namespace DuiLib
