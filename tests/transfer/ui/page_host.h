#pragma once
// A window hosting the transfer page as the main window will: it posts the view callbacks'
// messages to itself, hands them and the notifications to the page, and answers the page's
// questions. Also a floating-window host that records what the floating window asks for.
#include "controls/MenuWnd.h"
#include "duilib/ui_test_support.h"
#include "transfer/ui/FloatWnd.h"
#include "transfer/ui/TransStatusWnd.h"

#include <atomic>
#include <string>
#include <vector>

namespace transfer_ui_test {

class PageHost : public DuiLib::WindowImplBase, public ITransStatusHost {
public:
    DuiLib::LPCTSTR GetWindowClassName() const override { return L"PageHost"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"900,520\"><Font id=\"0\" name=\"Noto Sans CJK SC\" size=\"13\" default=\"true\"/>"
               L"<MyTransStatus name=\"myTransStatus\"/></Window>";
    }
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR tag) override {
        return std::wstring_view(tag) == L"MyTransStatus" ? new CTransStatusWnd() : nullptr;
    }
    void InitWindow() override {
        window_ = GetHWND();
        page = static_cast<CTransStatusWnd*>(m_PaintManager.FindControl(L"myTransStatus"));
        page->FindControls();
    }
    void Notify(DuiLib::TNotifyUI& msg) override {
        if (page) page->HandleNotify(msg);
    }
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override {
        if (page && page->HandleTaskMessage(msg, wParam, lParam)) {
            handled = true;
            return 0;
        }
        return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    void OnFinalMessage(DuiLib::HWND hWnd) override {
        if (page) page->Teardown();
        WindowImplBase::OnFinalMessage(hWnd);
    }

    void PostTaskMessage(DuiLib::UINT message, int taskId) override {
        ++posted;
        // Workers post here: the handle is kept from creation on, as the window's own state changes
        // while it is destroyed (a post to a destroyed window is dropped).
        DuiLib::PostMessage(window_, message, 0, static_cast<DuiLib::LPARAM>(taskId));
    }
    void RequestSpace(DuiLib::CProgressUI* bar) override { spaceBar = bar; }
    void UploadFinished() override { ++uploadsFinished; }
    bool IsMainWindowHidden() const override { return hidden; }
    void ShowNotice(int kind, const std::wstring& text) override { notices.push_back({kind, text}); }

    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    CTransStatusWnd* page = nullptr;
    std::atomic<DuiLib::HWND> window_{nullptr};
    DuiLib::CProgressUI* spaceBar = nullptr;
    int uploadsFinished = 0;
    std::atomic<int> posted{0};
    bool hidden = false;
    std::vector<std::pair<int, std::wstring>> notices;
};

// Opens a page host and returns it shown; close it with CloseHost.
inline PageHost* OpenPageHost() {
    uitest::App();
    DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* host = new PageHost();
    host->Create(nullptr, L"transfers", DuiLib::UI_WNDSTYLE_FRAME, 0);
    host->ShowWindow();
    uitest::Pump();
    return host;
}

inline void CloseHost(DuiLib::CWindowWnd* window) {
    bool gone = false;
    QObject::connect(window->GetHWND(), &QObject::destroyed, [&] { gone = true; });
    window->Close(DuiLib::IDCLOSE);
    uitest::RunUntil([&] { return gone; });
}

class FloatHost : public IFloatWndHost {
public:
    void SetUpTrayMenu(DuiLib::CMenuWnd& menu) override {
        ++menusSetUp;
        lastMenu = &menu;
    }
    void OnTrayMenuItem(const std::wstring& itemName) override { menuItems.push_back(itemName); }
    void ShowMainWindow() override { ++mainWindowShown; }
    void ShowNotice(int kind, const std::wstring& text) override { notices.push_back({kind, text}); }

    int menusSetUp = 0;
    DuiLib::CMenuWnd* lastMenu = nullptr;  // valid while that menu is open
    std::vector<std::wstring> menuItems;
    int mainWindowShown = 0;
    std::vector<std::pair<int, std::wstring>> notices;
};

// Creates the floating window as the main window will (tool window, topmost, no owner).
inline FloatWnd* OpenFloatWnd(IFloatWndHost* host) {
    uitest::App();
    DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* window = new FloatWnd(host);
    window->Create(nullptr, L"marlet", 0, DuiLib::WS_EX_TOOLWINDOW | DuiLib::WS_EX_TOPMOST);
    window->ShowWindow(true, false);
    uitest::Pump();
    return window;
}

}  // namespace transfer_ui_test
