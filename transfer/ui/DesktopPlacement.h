#pragma once
// Keeping windows on the desktop's client area (screen coordinates).

#include "duilib/UIDefs.h"

namespace transfer_ui {

// A window moved back inside: left or up by what passes the right or bottom edge, then right or
// down so that it does not pass the left or top edge. The size is kept.
DuiLib::RECT KeptInside(DuiLib::RECT window, DuiLib::RECT desktop);

// A menu opened at a point, turned over to the other side of the point where it would pass an
// edge: left by its width past the right edge, up by its height past the bottom; then right by
// its width when left of the desktop, down by its height when above it.
DuiLib::RECT MenuFlippedInside(DuiLib::RECT menu, DuiLib::RECT desktop);

// The desktop's client area (the available area of the screen holding the point).
DuiLib::RECT DesktopArea(DuiLib::POINT near);

}  // namespace transfer_ui
