#pragma once
// What the transfer page asks of the window that hosts it (the main window; tests bring their own).

#include "duilib/UIlib.h"

#include <string>

// Messages the page's view callbacks post to the host, from any thread. wParam 0; lParam the
// task's id. The host hands them back to CTransStatusWnd::HandleTaskMessage on the UI thread.
inline constexpr DuiLib::UINT WM_TRANSFER_NEW_TASK = 2032;
inline constexpr DuiLib::UINT WM_TRANSFER_UPDATE_TASK = 2033;

class ITransStatusHost {
public:
    virtual ~ITransStatusHost() = default;
    // Posts the message to the host window (any thread; must not wait for the UI thread). Does
    // nothing while the window has no handle.
    virtual void PostTaskMessage(DuiLib::UINT message, int taskId) = 0;
    // Starts the request for the account's space; its answer fills the bar (UI thread).
    virtual void RequestSpace(DuiLib::CProgressUI* bar) = 0;
    // An upload has just finished (UI thread): the account's used space has changed.
    virtual void UploadFinished() = 0;
    // True while the main window is hidden (finished transfers are then announced on the desktop).
    virtual bool IsMainWindowHidden() const = 0;
    // A notice for the user (kind 1 success, 3 failure), as message 2024 shows it (UI thread).
    virtual void ShowNotice(int kind, const std::wstring& text) = 0;
};
