/*
 * Opens the menu at a point and fits it to the program's state. OpenTrayMenu creates the window,
 * moves it onto the desktop and then sets the items' texts and enabled states through SetUpItem.
 */
#include "shell/TrayMenu.h"

#include "controls/MenuPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

void SetUpItem(DuiLib::CPaintManagerUI& menu, const wchar_t* name, bool enabled, const wchar_t* text = nullptr) {
    DuiLib::CControlUI* item = menu.FindControl(name);
    // An item the menu file lacks is skipped, and the others are still set up.
    if (!item) return;
    if (text) item->SetText(text);
    item->SetEnabled(enabled);
}

DuiLib::RECT DesktopAt(DuiLib::POINT at) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(at.x, at.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    // QRect::right() is left + width - 1, so the edges are computed here: left 0 and width 1920
    // give 1920, not 1919.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace

void SetUpTrayMenuItems(DuiLib::CPaintManagerUI& menu, const TrayMenuState& state) {
    SetUpItem(menu, kMenuShowFrame, state.signedIn, state.mainWindowVisible ? L" 隐藏主窗口" : nullptr);
    SetUpItem(menu, kMenuShowFloat, state.signedIn, state.floatWindowVisible ? L" 隐藏浮动窗口" : nullptr);
    SetUpItem(menu, kMenuLogout, state.signedIn);
    // A second login over a running session would leave it behind without signing it out.
    SetUpItem(menu, kMenuLogin, !state.signedIn);
    SetUpItem(menu, kMenuRegister, !state.regDialogOpen);
    SetUpItem(menu, kMenuSettings, !state.settingsDialogOpen);
}

DuiLib::CMenuWnd* OpenTrayMenu(DuiLib::CControlUI* owner, DuiLib::POINT at, const TrayMenuState& state) {
    auto* menu = new DuiLib::CMenuWnd();
    if (!menu->Init(owner, kTrayMenuFile, {}, at)) return nullptr;
    // The menu's size can be read only once Init has made the window, so its position is corrected
    // afterwards.
    const DuiLib::RECT placed = DuiLib::KeepMenuOnDesktop(menu->GetWindowRect(), DesktopAt(at));
    menu->MoveWindow(placed.left, placed.top);
    SetUpTrayMenuItems(menu->GetPaintManager(), state);
    return menu;
}
