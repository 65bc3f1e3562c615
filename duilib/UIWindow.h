#pragma once
// Top-level windows: creation, showing, modal runs with a close code, and window messages
// that any thread may post; each is handled on the UI thread in posting order.
#include "duilib/UIDefs.h"

namespace DuiLib {

class CWindowHost;

class CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const;
    operator HWND() const { return GetHWND(); }

    HWND Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc);
    HWND Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
                int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Runs a nested event loop until Close; returns the close code.
    UINT ShowModal();
    void Close(UINT ret = IDOK);
    void CenterWindow();
    void ResizeClient(int cx = -1, int cy = -1);
    void MoveWindow(int x, int y);
    void SetWindowTitle(const CDuiString& title);
    void SetIcon(UINT res);
    bool IsMinimized() const;
    // The window's frame in screen coordinates.
    RECT GetWindowRect() const;
    POINT ClientToScreen(POINT pt) const;
    bool IsMaximized() const;
    // Files dragged over the window reach it as WM_DROPFILES while this is on.
    void DragAcceptFiles(bool accept = true);

    // Handled synchronously when called on the UI thread; from another thread it waits for the UI thread.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued for the UI thread; safe from any thread while the window exists.
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after the window is gone for good; windows that delete themselves do it here.
    virtual void OnFinalMessage(HWND hWnd);

protected:
    CWindowHost* m_pHost = nullptr;
    UINT m_uCloseCode = IDOK;

private:
    friend class CWindowHost;
    void Detach();
};

// Posts to the window owning a host widget; false when there is none.
bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace DuiLib
