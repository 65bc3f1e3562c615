#pragma once
// A window whose content comes from a skin file: builds it on creation, routes notifications
// to Notify, offers the program's tags to CreateControl and filters keys before controls see them.
// It deletes itself when its window is finally destroyed, so create it with new.
#include "duilib/UIDlgBuilder.h"
#include "duilib/UIManager.h"
#include "duilib/UIWindow.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override;

    virtual CDuiString GetSkinFolder() = 0;
    virtual CDuiString GetSkinFile() = 0;
    virtual void InitWindow() {}
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    // Enter and Escape reach this first; return true when used.
    virtual bool ResponseDefaultKeyEvent(WPARAM key);
    virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void OnFinalMessage(HWND hWnd) override;

    CPaintManagerUI& GetPaintManager() { return m_PaintManager; }

protected:
    virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

    CPaintManagerUI m_PaintManager;
};

}  // namespace DuiLib
