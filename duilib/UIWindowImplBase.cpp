/*
 * Carries a skin window from WM_CREATE to its end. HandleMessage offers each message to
 * HandleCustomMessage, then sends WM_CREATE to OnCreate and the rest to CWindowWnd. OnCreate
 * builds the control tree and registers the window with the paint manager as notifier and key
 * filter, which the destructor undoes.
 */
#include "duilib/UIWindowImplBase.h"

#include "duilib/UIWindowHost.h"

namespace DuiLib {

WindowImplBase::~WindowImplBase() {
    m_PaintManager.RemoveNotifier(this);
    m_PaintManager.RemoveMessageFilter(this);
}

void WindowImplBase::Notify(TNotifyUI&) {}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

bool WindowImplBase::ResponseDefaultKeyEvent(WPARAM) { return false; }

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

// `handled` is set first, so the -1 for a skin that fails to build also reaches the caller.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& handled) {
    handled = true;
    auto* host = CWindowHost::FromHwnd(GetHWND());
    m_PaintManager.Init(GetHWND());
    if (host) host->SetManager(&m_PaintManager);
    m_PaintManager.SetSkinFolder(GetSkinFolder());
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFile(), {}, this, &m_PaintManager);
    if (!root) {
        qWarning("cannot build skin %s: %s", qUtf8Printable(QString::fromStdWString(GetSkinFile())),
                 qUtf8Printable(QString::fromStdWString(builder.GetLastError())));
        return -1;
    }
    m_PaintManager.AttachDialog(root);
    m_PaintManager.AddNotifier(this);
    m_PaintManager.AddMessageFilter(this);
    SIZE init = m_PaintManager.GetInitSize();
    // The skin's size applies only while the host has no real size of its own: 100x30 takes it, an
    // explicit 640x480 stays.
    if (host && init.cx > 0 && init.cy > 0 &&
        (host->width() <= 100 || host->height() <= 30 || !host->testAttribute(Qt::WA_Resized)))
        host->resize(init.cx, init.cy);
    SIZE minimum = m_PaintManager.GetMinInfo();
    if (host && (minimum.cx > 0 || minimum.cy > 0)) host->setMinimumSize(minimum.cx, minimum.cy);
    // Runs after AttachDialog, so overrides can already find controls by name.
    InitWindow();
    m_PaintManager.SendNotify(root, DUI_MSGTYPE_WINDOWINIT, 0, 0, true);
    return 0;
}

LRESULT WindowImplBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) handled = ResponseDefaultKeyEvent(wParam);
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    // An override that handles WM_CREATE here keeps OnCreate from running, and no skin is built.
    LRESULT result = HandleCustomMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    if (msg == WM_CREATE) {
        result = OnCreate(msg, wParam, lParam, handled);
        if (handled) return result;
    }
    return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

void WindowImplBase::OnFinalMessage(HWND hWnd) {
    CWindowWnd::OnFinalMessage(hWnd);
    // No member may be touched after this.
    delete this;
}

}  // namespace DuiLib
