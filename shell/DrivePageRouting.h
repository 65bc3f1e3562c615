#pragma once
// The main window's notifications for its remote space pages (page 0 own space, page 1 shared
// space): which view, and which of its operations, each one reaches.

#include "duilib/UIlib.h"

#include <array>

class CAbstractDiskWnd;

class CDrivePageRouting {
public:
    // Finds the two views in the main window and binds their controls.
    void Bind(DuiLib::CPaintManagerUI& manager, DuiLib::CTabLayoutUI* pages);
    // True when the notification was for a remote space page and has been handled.
    bool HandleNotify(DuiLib::TNotifyUI& msg, DuiLib::HWND mainWindow);

    // After every login: the views load the new user's folders.
    void ActivateAll();
    // Sign-out and before the login dialog: the previous user's rows and folders go.
    void ForgetAll();
    // Maximise and restore: the lists lay their columns out again.
    void RealignColumns();

    CAbstractDiskWnd* View(int page) const;

private:
    // The view of the page shown now, or null on the other pages.
    CAbstractDiskWnd* CurrentView() const;
    // The view whose control names start like `name`, or null.
    CAbstractDiskWnd* ViewByPrefix(const std::wstring& name, std::wstring* suffix) const;
    bool OnClick(CAbstractDiskWnd& view, const std::wstring& suffix, DuiLib::CControlUI* sender);
    bool OnSelectChanged(CAbstractDiskWnd& view, const std::wstring& suffix, DuiLib::CControlUI* sender);

    std::array<CAbstractDiskWnd*, 2> m_views{};
    DuiLib::CTabLayoutUI* m_pages = nullptr;
};
