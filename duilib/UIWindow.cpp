/*
 * Puts a window class with Windows-style messages on top of a Qt widget. Create builds the host
 * widget and keeps it in m_pHost, which doubles as the HWND; the methods that forward to it do
 * nothing useful while it is null. Closing runs in stages: Close posts WM_CLOSE, HandleMessage
 * ends a modal run and asks the host to close, and the host's destructor later detaches the window
 * and calls OnFinalMessage. SendMessage returns the handler's result, blocking when it crosses
 * threads, while PostMessage just queues.
 */
#include "duilib/UIWindow.h"

#include "duilib/UIFailure.h"
#include "duilib/UIWindowHost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <string>

namespace DuiLib {

// Defined beside the set of live hosts in UIWindowHost.cpp; the two signatures must stay the same
// or linking fails.
bool PostHostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

// The menu style returns early, so tool and topmost bits have no effect on a popup. Otherwise the
// bits add up: WS_EX_TOOLWINDOW with WS_EX_TOPMOST gives a frameless tool window that stays on
// top.
Qt::WindowFlags FlagsFromStyle(DWORD style, DWORD exStyle) {
    if (exStyle & UI_WNDSTYLE_EX_MENU) return Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    (void)style;
    return flags;
}

}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    // A window destroyed before its widget takes the widget with it, without calling back.
    if (m_pHost) {
        CWindowHost* host = m_pHost;
        // Cleared before the delete because the host's destructor still calls HandleMessage and
        // OnFinalMessage. At this point those calls reach this class's own versions, not a derived
        // override, and with no host they do nothing.
        m_pHost = nullptr;
        host->SetManager(nullptr);
        delete host;
    }
}

void CWindowWnd::Detach() { m_pHost = nullptr; }

HWND CWindowWnd::GetHWND() const { return m_pHost; }

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc) {
    return Create(hwndParent, name, style, exStyle, rc.left, rc.top, rc.Width(), rc.Height());
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy) {
    // A second call returns the existing host and ignores its arguments.
    if (m_pHost) return m_pHost;
    m_pHost = new CWindowHost(this, hwndParent, FlagsFromStyle(style, exStyle));
    m_pHost->setWindowTitle(QString::fromWCharArray(name ? name : L""));
    m_pHost->setObjectName(QString::fromWCharArray(GetWindowClassName()));
    // Size and position are each applied as a pair: one CW_USEDEFAULT among cx and cy, or a value
    // of zero or less, leaves the size to Qt.
    if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT && cx > 0 && cy > 0) m_pHost->resize(cx, cy);
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) m_pHost->move(x, y);
    CWindowHost* host = m_pHost;
    if (HandleMessage(WM_CREATE, 0, 0) == -1) {
        // As a failed creation does elsewhere: the window is destroyed and OnFinalMessage runs
        // (a WindowImplBase deletes itself), so the caller must not touch the object again.
        delete host;
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the host, in which case Detach has cleared the
    // pointer.
    if (m_pHost && (style & WS_VISIBLE)) m_pHost->show();
    return m_pHost;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (!m_pHost) return;
    if (!show) {
        m_pHost->hide();
        return;
    }
    // A plain show() would keep a minimized window minimized.
    if (m_pHost->isMinimized())
        m_pHost->showNormal();
    else
        m_pHost->show();
    // A popup takes pointer and keyboard by itself; activating it would take them from the owner.
    if (takeFocus && !m_pHost->IsPopup()) {
        // The offscreen platform has no stacking order and complains when asked.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) m_pHost->raise();
        m_pHost->activateWindow();
    }
}

// The code comes from the event loop, not from m_uCloseCode, because the window may have deleted
// itself by the time the run returns. Without a host the answer is IDCANCEL.
UINT CWindowWnd::ShowModal() {
    if (!m_pHost) return IDCANCEL;
    return static_cast<UINT>(m_pHost->RunModal());
}

// Posted rather than handled at once, so a handler that closes its own window can finish first.
void CWindowWnd::Close(UINT ret) {
    if (!m_pHost) return;
    PostMessage(WM_CLOSE, ret, 0);
}

void CWindowWnd::CenterWindow() {
    if (!m_pHost) return;
    QRect area;
    QWidget* owner = m_pHost->parentWidget();
    if (owner && owner->isVisible())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    QRect frame = m_pHost->frameGeometry();
    // For an owner frame at 100,100 sized 400x300, QRect's center is 299,249, so a 200x100 window
    // moves to 199,199.
    m_pHost->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// A negative size keeps the current one: ResizeClient(300, -1) changes the width alone.
void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!m_pHost) return;
    m_pHost->resize(cx < 0 ? m_pHost->width() : cx, cy < 0 ? m_pHost->height() : cy);
}

void CWindowWnd::MoveWindow(int x, int y) {
    if (m_pHost) m_pHost->move(x, y);
}

void CWindowWnd::SetWindowTitle(const CDuiString& title) {
    if (m_pHost) m_pHost->setWindowTitle(QString::fromStdWString(title));
}

void CWindowWnd::SetIcon(UINT) {}

RECT CWindowWnd::GetWindowRect() const {
    if (!m_pHost) return {};
    QRect r = m_pHost->frameGeometry();
    // Built from the width because QRect::right() is the last pixel inside: left 10 and width 100
    // give 110 here, not 109.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

POINT CWindowWnd::ClientToScreen(POINT pt) const {
    if (!m_pHost) return pt;
    QPoint g = m_pHost->mapToGlobal(QPoint(pt.x, pt.y));
    return POINT{g.x(), g.y()};
}

void CWindowWnd::DragAcceptFiles(bool accept) {
    if (m_pHost) m_pHost->setAcceptDrops(accept);
}

bool CWindowWnd::IsMinimized() const { return m_pHost && m_pHost->isMinimized(); }
bool CWindowWnd::IsMaximized() const { return m_pHost && m_pHost->isMaximized(); }

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The qualification is needed: inside the class the plain name would find this member.
    return DuiLib::SendMessage(m_pHost, msg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostHostMessage(m_pHost, msg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (!m_pHost) return 0;
    switch (msg) {
        case WM_CLOSE:
            m_uCloseCode = static_cast<UINT>(wParam);
            // The modal run takes its code before the host goes away; the host's destructor would
            // end a run that is still open with 0.
            m_pHost->EndModal(static_cast<int>(wParam));
            m_pHost->CloseWindow();
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == SC_MINIMIZE)
                m_pHost->showMinimized();
            else if (wParam == SC_MAXIMIZE)
                m_pHost->showMaximized();
            else if (wParam == SC_RESTORE)
                m_pHost->showNormal();
            else if (wParam == SC_CLOSE)
                Close(IDCLOSE);
            return 0;
        default:
            return 0;
    }
}

void CWindowWnd::OnFinalMessage(HWND) {}

bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostHostMessage(hWnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* host = CWindowHost::FromHwnd(hWnd);
    if (!host || !host->Window()) return 0;
    // A call on the host's own thread has to be direct, since a blocking queued call to the same
    // thread would deadlock.
    if (QThread::currentThread() == host->thread()) return host->Window()->HandleMessage(msg, wParam, lParam);
    LRESULT result = 0;
    // The sender waits until the lambda has run, which is what lets it capture the locals by
    // reference.
    QMetaObject::invokeMethod(
        host,
        [&] {
            try {
                // Tested again because the window may have been detached while the call was
                // queued.
                if (host->Window()) result = host->Window()->HandleMessage(msg, wParam, lParam);
            } catch (...) {
                // The sending thread gets 0, as from a window that did not handle the message.
                ReportWindowFailure("handling message " + std::to_string(msg) + " sent from another thread",
                                    host->objectName());
            }
        },
        Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace DuiLib
