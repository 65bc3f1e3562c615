#pragma once
// The window messages other parts of the program post to the main window. 1024 (tray) comes
// from platform/desktop/tray_icon.h, 2024 (notice) and 2027 (result) from UiResultDelivery.h,
// 2032 and 2033 (transfer tasks) from transfer/ui/TransStatusHost.h.

#include "duilib/UIDefs.h"

// wParam: the login dialog's mode; shows it when nobody is signed in (after a logout).
inline constexpr DuiLib::UINT WM_SHOW_LOGIN = 2025;

// wParam: one of the commands below; lParam: the login dialog's mode for kCommandLogin.
inline constexpr DuiLib::UINT WM_MENU_COMMAND = 2026;
inline constexpr DuiLib::WPARAM kCommandLogout = 0;
inline constexpr DuiLib::WPARAM kCommandLogin = 1;
inline constexpr DuiLib::WPARAM kCommandRegister = 2;
inline constexpr DuiLib::WPARAM kCommandSettings = 3;
inline constexpr DuiLib::WPARAM kCommandPhotoTags = 4;

// The program ends: the tray icon goes, transfers are paused and saved, the loop ends.
inline constexpr DuiLib::UINT WM_QUIT_PROGRAM = 2030;
