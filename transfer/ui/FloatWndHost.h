#pragma once
// What the floating window asks of the main window, which owns the visibility flags and the
// actions of the tray menu.

#include <string>

namespace DuiLib {
class CMenuWnd;
}

class IFloatWndHost {
public:
    virtual ~IFloatWndHost() = default;
    // Sets up the items of a just opened "shell_iocn_menu.xml" as the tray menu does.
    virtual void SetUpTrayMenu(DuiLib::CMenuWnd& menu) = 0;
    // A menu item was chosen: the tray menu's action for it.
    virtual void OnTrayMenuItem(const std::wstring& itemName) = 0;
    // Marks the main window visible and shows it.
    virtual void ShowMainWindow() = 0;
    // A notice for the user (kind 1 success, 3 failure), as message 2024 shows it.
    virtual void ShowNotice(int kind, const std::wstring& text) = 0;
};
