/*
 * Builds a popup menu from a list of items: MenuSize and RowXml turn them into a window size and
 * skin text, and the base class builds the rows from that. A click comes back through Notify,
 * which either opens a submenu or closes the chain and calls the pick handler. Each submenu is
 * another CGalleryMenu that knows its parent's window, so closing travels upwards as a posted
 * kCloseChain message.
 */
#include "duilib/gallery/GalleryMenu.h"

namespace DuiLib {

namespace {

// These heights must match the ones written into RowXml, since MenuSize adds them up before any
// row exists.
constexpr int kRowHeight = 30;
constexpr int kSeparatorHeight = 9;
constexpr int kWidth = 176;
constexpr UINT kCloseChain = WM_USER + 1;

// Item texts land in single-quoted attributes, so the apostrophe is escaped too. One pass over the
// input keeps new ampersands from being escaped again: "a<b&c" gives "a&lt;b&amp;c".
CDuiString Escaped(const CDuiString& text) {
    CDuiString out;
    for (wchar_t c : text) {
        if (c == L'<')
            out += L"&lt;";
        else if (c == L'&')
            out += L"&amp;";
        else if (c == L'\'')
            out += L"&apos;";
        else
            out += c;
    }
    return out;
}

CDuiString RowXml(const CGalleryMenu::Item& item) {
    // The separator's 9 pixels are a 1 pixel line with 4 above and 4 below.
    if (item.name.empty())
        return L"<ListContainerElement height='9' enabled='false'><Control height='1' padding='12,4,12,4' "
               L"bkcolor='#FFE5E6EB'/></ListContainerElement>";
    // Icon 2 gives source='32,0,48,16'. Without an icon the 16 pixel control stays in the row, so
    // the texts still line up.
    CDuiString icon = item.icon < 0 ? CDuiString()
                                    : L"bkimage=\"file='toolbar.svg' source='" + std::to_wstring(item.icon * 16) +
                                          L",0," + std::to_wstring(item.icon * 16 + 16) + L",16'\"";
    CDuiString arrow = item.submenu.empty() ? CDuiString()
                                            : CDuiString(
                                                  L"<Label text='›' width='24' mouse='false' font='3' "
                                                  L"textcolor='#FF86909C'/>");
    return L"<ListContainerElement name='" + Escaped(item.name) + L"' height='30'><Control width='16' height='16' " +
           L"padding='12,7,0,7' mouse='false' " + icon + L"/><Label text='" + Escaped(item.text) +
           L"' mouse='false' textpadding='10,0,0,0' textcolor='#FF1F2329'/>" + arrow + L"</ListContainerElement>";
}

}  // namespace

CGalleryMenu::CGalleryMenu(std::vector<Item> items, PickHandler onPick, HWND parentMenu)
    : m_items(std::move(items)), m_onPick(std::move(onPick)), m_parentMenu(parentMenu) {}

CGalleryMenu* CGalleryMenu::Open(HWND owner, POINT at, std::vector<Item> items, PickHandler onPick) {
    auto* menu = new CGalleryMenu(std::move(items), std::move(onPick), nullptr);
    SIZE size = menu->MenuSize();
    if (!menu->Create(owner, L"menu", WS_POPUP, UI_WNDSTYLE_EX_MENU | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, at.x, at.y,
                      size.cx, size.cy))
        return nullptr;
    menu->ShowWindow();
    return menu;
}

SIZE CGalleryMenu::MenuSize() const {
    // The 10 extra pixels are the layout's top and bottom inset of 5 each. Six rows and two
    // separators need 10 + 180 + 18 = 208.
    int height = 8 + 2;
    for (const Item& item : m_items) height += item.name.empty() ? kSeparatorHeight : kRowHeight;
    return {kWidth, height};
}

// Returns the skin itself as XML text rather than a file name; m_items must be complete before
// Create.
CDuiString CGalleryMenu::GetSkinFile() {
    SIZE size = MenuSize();
    CDuiString rows;
    for (const Item& item : m_items) rows += RowXml(item);
    return L"<Window size='" + std::to_wstring(size.cx) + L"," + std::to_wstring(size.cy) +
           L"'><Font id='0' name='Noto Sans CJK SC' size='13' default='true'/>"
           L"<Font id='3' name='Noto Sans CJK SC' size='16'/>"
           L"<VerticalLayout bkcolor='#FFFFFFFF' bordersize='1' bordercolor='#FFD9DDE3' inset='1,5,1,5'>"
           L"<List name='menuItems' header='hidden' itemhotbkcolor='#FFE9F5FF' itemselectedbkcolor='#FFE9F5FF'>" +
           rows + L"</List></VerticalLayout></Window>";
}

void CGalleryMenu::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK || !msg.pSender) return;
    const CDuiString name = msg.pSender->GetName();
    for (const Item& item : m_items) {
        if (item.name != name) continue;
        if (!item.submenu.empty()) {
            OpenSubmenu(msg.pSender, item.submenu);
            return;
        }
        // The handler may open windows of its own: the menus go first.
        PickHandler pick = m_onPick;
        CloseChain();
        if (pick) pick(name);
        return;
    }
}

void CGalleryMenu::OpenSubmenu(CControlUI* row, const std::vector<Item>& items) {
    // The QPointer clears itself when the submenu's window is destroyed, which lets a row open one
    // again.
    if (m_submenu) return;
    auto* sub = new CGalleryMenu(items, m_onPick, GetHWND());
    SIZE size = sub->MenuSize();
    // Five pixels up cancels the submenu's top inset, so its first row lines up with this one; two
    // pixels left makes the windows overlap.
    POINT at = ClientToScreen({row->GetPos().right - 2, row->GetPos().top - 5});
    if (sub->Create(GetHWND(), L"submenu", WS_POPUP, UI_WNDSTYLE_EX_MENU | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, at.x, at.y,
                    size.cx, size.cy)) {
        sub->ShowWindow();
        m_submenu = sub->GetHWND();
    }
}

void CGalleryMenu::CloseChain() {
    // The parent runs CloseChain in turn when the message arrives; the first menu has no parent,
    // which ends the chain.
    if (m_parentMenu) DuiLib::PostMessage(m_parentMenu, kCloseChain);
    Close(IDOK);
}

LRESULT CGalleryMenu::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (msg != kCloseChain) return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
    handled = true;
    CloseChain();
    return 0;
}

}  // namespace DuiLib
