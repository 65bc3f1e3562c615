#pragma once
// The tray and settings menu ("shell_iocn_menu.xml"): opened at a screen point, kept on the
// desktop, its items set up from the program's state.

#include "controls/MenuWnd.h"

struct TrayMenuState {
    bool signedIn = false;
    bool mainWindowVisible = false;
    bool floatWindowVisible = false;
    bool regDialogOpen = false;
    bool settingsDialogOpen = false;
};

inline constexpr wchar_t kTrayMenuFile[] = L"shell_iocn_menu.xml";
inline constexpr wchar_t kMenuShowFrame[] = L"shell_icon_menu_show_frame";
inline constexpr wchar_t kMenuShowFloat[] = L"shell_icon_menu_show_float";
inline constexpr wchar_t kMenuLogout[] = L"user_menu_logout";
inline constexpr wchar_t kMenuLogin[] = L"user_menu_login";
inline constexpr wchar_t kMenuRegister[] = L"user_menu_reg";
inline constexpr wchar_t kMenuSettings[] = L"shell_icon_menu_show_settings";
inline constexpr wchar_t kMenuOpenUrl[] = L"shell_icon_menu_open_url";
inline constexpr wchar_t kMenuExit[] = L"shell_icon_menu_exit";

// Texts and enabled states of the items; the "show" texts come from the menu file.
void SetUpTrayMenuItems(DuiLib::CPaintManagerUI& menu, const TrayMenuState& state);

// Opens the menu with its corner at `at` (screen coordinates), owned by `owner` whose window
// receives the "itemclick"s. Null when the menu could not be made.
DuiLib::CMenuWnd* OpenTrayMenu(DuiLib::CControlUI* owner, DuiLib::POINT at, const TrayMenuState& state);
