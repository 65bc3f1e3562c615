#pragma once
// A window holding the contacts list as the main window does: built from the tag "FriendList",
// with "itemclick" and "itemactivate" of its rows routed to the list.
#include "contacts/UIFriends.h"
#include "duilib/ui_test_support.h"  // tests/duilib

#include <string>
#include <vector>

namespace friendstest {

class FriendsWindow : public uitest::TestWindow {
public:
    using TestWindow::TestWindow;
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR tag) override { return DuiLib::CreateFriendsControl(tag); }
    void Notify(DuiLib::TNotifyUI& msg) override {
        TestWindow::Notify(msg);
        if (msg.pSender == nullptr || msg.pSender->GetName() != L"FriendItem") return;
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK) List()->OnItemClick(msg);
        if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE) List()->OnItemActivate(msg);
    }
    DuiLib::CFriendsUI* List() {
        return static_cast<DuiLib::CFriendsUI*>(Find(L"myFriends")->GetInterface(L"Friends"));
    }
};

// The contacts panel as the main window's skin holds it (232 wide).
inline const wchar_t kPanelXml[] =
    L"<VerticalLayout bkcolor='#FFF5F7FA'><FriendList name='myFriends' itemhotbkcolor='#FFE9F5FF' "
    L"itemselectedbkcolor='#FFC1E3FF' vscrollbar='true'/></VerticalLayout>";

inline FriendsWindow* OpenPanel(int width = 232, int height = 480) {
    uitest::App();
    DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    std::wstring xml = L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) + L"\">" +
                       kPanelXml + L"</Window>";
    auto* window = new FriendsWindow(xml);
    window->Create(nullptr, L"contacts", DuiLib::UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    window->GetPaintManager().UpdateLayout();
    uitest::Pump();
    return window;
}

inline DuiLib::CControlUI* Part(DuiLib::CFriendsUI::Node* node, const wchar_t* name) {
    return node->data().row->GetManager()->FindSubControlByName(node->data().row, name);
}

// The indexes of the rows shown, in list order.
inline std::vector<int> ShownRows(DuiLib::CFriendsUI* list) {
    std::vector<int> shown;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->IsVisible()) shown.push_back(i);
    return shown;
}

}  // namespace friendstest
