/*
 * Fits window and menu rectangles into a desktop area; only DesktopArea asks Qt, the rest is
 * arithmetic on the rectangles passed in.
 */
#include "transfer/ui/DesktopPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace transfer_ui {
namespace {

DuiLib::RECT Moved(DuiLib::RECT rc, int dx, int dy) {
    return {rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
}

}  // namespace

DuiLib::RECT KeptInside(DuiLib::RECT window, DuiLib::RECT desktop) {
    int dx = 0, dy = 0;
    if (window.right > desktop.right) dx = desktop.right - window.right;
    if (window.bottom > desktop.bottom) dy = desktop.bottom - window.bottom;
    window = Moved(window, dx, dy);
    // Left and top come last and win: a window at 0..120 on a desktop of 0..100 moves to -20..100,
    // then back to 0..120.
    return Moved(window, window.left < desktop.left ? desktop.left - window.left : 0,
                 window.top < desktop.top ? desktop.top - window.top : 0);
}

DuiLib::RECT MenuFlippedInside(DuiLib::RECT menu, DuiLib::RECT desktop) {
    const int width = menu.Width(), height = menu.Height();
    // Each test sees the menu as already moved: 80..130 on 0..100 becomes 30..80.
    if (menu.right > desktop.right) menu = Moved(menu, -width, 0);
    if (menu.bottom > desktop.bottom) menu = Moved(menu, 0, -height);
    if (menu.left < desktop.left) menu = Moved(menu, width, 0);
    if (menu.top < desktop.top) menu = Moved(menu, 0, height);
    return menu;
}

DuiLib::RECT DesktopArea(DuiLib::POINT near) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(near.x, near.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the exclusive edges are computed from the size.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace transfer_ui
