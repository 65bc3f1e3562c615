#pragma once
// A small popup menu for the showcase: rows with an icon and a text, items that open a submenu
// to their right, and the chosen item's name handed to a callback. Every menu of the chain
// closes once an item is chosen, or on Escape or a click outside.
#include "duilib/UIlib.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace DuiLib {

class CGalleryMenu : public WindowImplBase {
public:
    struct Item {
        CDuiString name;  // empty: a separator
        CDuiString text;
        int icon = -1;                   // cell of toolbar.svg, -1 for none
        std::vector<Item> submenu = {};  // opened by the item
    };
    using PickHandler = std::function<void(const CDuiString& itemName)>;

    // Opens a menu with its top-left corner at a screen point.
    static CGalleryMenu* Open(HWND owner, POINT at, std::vector<Item> items, PickHandler onPick);

    LPCTSTR GetWindowClassName() const override { return L"GalleryMenu"; }
    CDuiString GetSkinFolder() override { return L"gallery"; }
    CDuiString GetSkinFile() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    // The open submenu's window, if any.
    HWND GetSubmenu() const { return m_submenu; }

private:
    CGalleryMenu(std::vector<Item> items, PickHandler onPick, HWND parentMenu);
    SIZE MenuSize() const;
    void OpenSubmenu(CControlUI* row, const std::vector<Item>& items);
    // Closes this menu and the menus it was opened from.
    void CloseChain();

    std::vector<Item> m_items;
    PickHandler m_onPick;
    QPointer<QWidget> m_parentMenu;
    QPointer<QWidget> m_submenu;
};

}  // namespace DuiLib
