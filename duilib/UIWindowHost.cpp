/*
 * Bridges a Qt widget to a window object and its manager: painting, input and file drops are
 * translated into Windows-style points, key states and messages, then go to m_manager or m_window,
 * either of which may be null. Posted messages travel as MessageEvent after a check against a
 * mutex-guarded set of live hosts, and event() reports what handlers throw. Popups are chained
 * through m_owner, so an open menu can pass moves and presses to the menus it came from.
 * CloseWindow hides the host and defers its deletion; the destructor then sends WM_DESTROY,
 * detaches the window and calls OnFinalMessage last.
 */
#include "duilib/UIWindowHost.h"

#include "duilib/UIFailure.h"
#include "duilib/UIManager.h"
#include "duilib/UIWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <mutex>
#include <set>
#include <string>

namespace DuiLib {

namespace {

// Every live host, so a message posted from another thread never reaches a dead widget.
std::mutex& HostsMutex() {
    // A function-local static is built on first use, so it does not depend on the order in which
    // other files initialise their statics.
    static std::mutex m;
    return m;
}

// Touch the set only with HostsMutex held. It stores plain pointers, so a handle can be looked up
// without dereferencing it.
std::set<const QWidget*>& LiveHosts() {
    static std::set<const QWidget*> hosts;
    return hosts;
}

// The parameters are carried as plain values: whatever a pointer in them refers to must live until
// the UI thread has handled the message.
class MessageEvent : public QEvent {
public:
    MessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(CWindowHost::kMessageEvent), msg(m), wParam(w), lParam(l) {}
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// The cast truncates toward zero: 10.7 becomes 10 and -0.5 becomes 0.
POINT ToPoint(const QPointF& p) { return POINT{static_cast<int>(p.x()), static_cast<int>(p.y())}; }

}  // namespace

// An id registered with Qt belongs to no other event class, which is what makes the casts to
// MessageEvent by type sound.
const QEvent::Type CWindowHost::kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The type is compared under WindowType_Mask because Qt's window types share bits: Popup contains
// the Window bit, so a plain bit test would take ordinary windows for popups.
CWindowHost::CWindowHost(CWindowWnd* window, QWidget* owner, Qt::WindowFlags flags)
    : QWidget((flags & Qt::WindowType_Mask) == Qt::Popup ? nullptr : owner, flags), m_window(window), m_owner(owner) {
    if (IsPopup()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Not a Qt child of its owner, so it goes with it explicitly.
        if (owner) QObject::connect(owner, &QObject::destroyed, this, [this] { CloseWindow(); });
    }
    // Without tracking, Qt sends moves only while a button is down, and hovering would go unseen.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole dirty rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A popup gets the keys while open without taking the focus from the window it serves.
    setFocusPolicy(IsPopup() ? Qt::NoFocus : Qt::StrongFocus);
    std::lock_guard lock(HostsMutex());
    LiveHosts().insert(this);
}

CWindowHost::~CWindowHost() {
    {
        // Unregistering comes first, so later posts are refused. The lock ends with this block
        // because the handlers below may post, and locking this mutex twice on one thread is not
        // allowed.
        std::lock_guard lock(HostsMutex());
        LiveHosts().erase(this);
    }
    // A run that has not been given a code ends with 0; after EndModal the pointer is already null
    // and the code stands.
    if (m_modalLoop) m_modalLoop->exit(0);
    if (m_manager) m_manager->Init(nullptr);
    CWindowWnd* window = m_window;
    // Cleared before the handler runs, so whatever WM_DESTROY sets off finds no window behind this
    // host.
    m_window = nullptr;
    if (window) {
        // Nothing may leave a destructor; a failing WM_DESTROY handler is reported instead.
        try {
            window->HandleMessage(WM_DESTROY, 0, 0);
        } catch (...) {
            ReportWindowFailure("handling WM_DESTROY", objectName());
        }
        // Detaching must precede OnFinalMessage, which may delete the window: with m_pHost still
        // set, the window's destructor would delete this host a second time.
        window->Detach();
        window->OnFinalMessage(this);
    }
}

// Gives null for a null handle and for a widget that is not a host; the walks along the owner
// chain end on that.
CWindowHost* CWindowHost::FromHwnd(HWND hWnd) { return dynamic_cast<CWindowHost*>(hWnd); }

int CWindowHost::RunModal() {
    QEventLoop loop;
    // The loop is a local, so the pointer must not outlive this call: EndModal clears it, or the
    // line after exec does if the host still exists.
    m_modalLoop = &loop;
    // Only the owner chain waits for the dialog; menus, the floating window and other
    // top-level windows keep taking input. Modality changes only while hidden.
    if (windowModality() != Qt::WindowModal) {
        hide();
        setWindowModality(Qt::WindowModal);
    }
    show();
    activateWindow();
    // The close may be handled by a loop nested in this one, which can delete the host before
    // exec returns here.
    QPointer<CWindowHost> alive(this);
    int code = loop.exec();
    if (alive) m_modalLoop = nullptr;
    return code;
}

void CWindowHost::EndModal(int code) {
    if (!m_modalLoop) return;
    m_modalLoop->exit(code);
    m_modalLoop = nullptr;  // the run has its code: going away before it returns must not change it
}

// The flag makes repeated calls harmless and lets closeEvent accept. Deletion is deferred because
// the call usually comes from a handler of this same widget, which still has to return.
void CWindowHost::CloseWindow() {
    if (m_closing) return;
    m_closing = true;
    hide();
    deleteLater();
}

bool CWindowHost::event(QEvent* e) {
    // Taken before handling: a failing handler may have closed the window.
    const QString windowName = objectName();
    try {
        return HandleEvent(e);
    } catch (...) {
        ReportWindowFailure(
            "handling " + (e->type() == kMessageEvent ? "message " + std::to_string(static_cast<MessageEvent*>(e)->msg)
                                                      : EventTypeName(e->type())),
            windowName);
        // Counts as handled, so Qt does not offer the failed event elsewhere.
        return true;
    }
}

bool CWindowHost::HandleEvent(QEvent* e) {
    if (e->type() == kMessageEvent) {
        auto* m = static_cast<MessageEvent*>(e);
        if (m_window) m_window->HandleMessage(m->msg, m->wParam, m->lParam);
        return true;
    }
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
        // Activation changes reach the window as focus messages; wParam names the other window, if known.
        bool active = e->type() == QEvent::WindowActivate;
        // The activation message goes out before the focus message, and the event then still
        // reaches QWidget below.
        if (m_window) m_window->HandleMessage(WM_NCACTIVATE, active, 0);
        QWidget* other = QApplication::activeWindow();
        if (m_window)
            m_window->HandleMessage(active ? WM_SETFOCUS : WM_KILLFOCUS,
                                    reinterpret_cast<WPARAM>(other == this ? nullptr : other), 0);
    }
    return QWidget::event(e);
}

void CWindowHost::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    QRect r = e->rect();
    painter.fillRect(r, Qt::white);
    // QRect's right and bottom are inclusive while RECT's are exclusive: a 100 pixel wide area
    // from 0 has right() 99 and is passed as 100.
    if (m_manager) m_manager->Paint(&painter, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

void CWindowHost::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_manager) m_manager->NeedUpdate();
    // Height goes in the high word and width in the low one: 800x600 gives (600 << 16) | 800.
    // wParam is 0 even when the window was maximized.
    if (m_window) m_window->HandleMessage(WM_SIZE, 0, (height() << 16) | (width() & 0xFFFF));
}

void CWindowHost::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    // Pointer moves reach the widget again, so the move run by the window manager is over.
    if (m_systemMoving) EndMove();
    WPARAM state = KeyStateFromQt(e->modifiers(), e->buttons());
    if (IsPopup() && !rect().contains(e->position().toPoint())) {
        // The open popup has the pointer: the menus it was opened from still track it.
        if (CWindowHost* under = OwnerPopupAt(e->globalPosition().toPoint())) {
            // The pointer is over an owner menu, so this popup drops its hover state before that
            // menu gets the move in its own coordinates.
            if (m_manager) m_manager->OnMouseLeave();
            if (under->m_manager)
                under->m_manager->OnMouseMove(ToPoint(under->mapFromGlobal(e->globalPosition())), state);
            return;
        }
    }
    if (m_manager) m_manager->OnMouseMove(ToPoint(e->position()), state);
}

// Packs a screen point with y in the high word and x in the low one. The mask keeps a negative x
// out of the y part: x -5, y 10 gives 0x000AFFFB, so the receiver must read the low word as
// signed.
void CWindowHost::SendNonClient(UINT msg, QPoint global) {
    if (m_window)
        m_window->HandleMessage(msg, HTCAPTION, (static_cast<LPARAM>(global.y()) << 16) | (global.x() & 0xFFFF));
}

// Serves both kinds of move, since StartSystemDrag records m_moveStart for either. A caption click
// that leaves the window in place sends nothing; a real move is reported once, at its end.
void CWindowHost::EndMove() {
    m_systemMoving = false;
    if (pos() != m_moveStart) SendNonClient(WM_NCMOUSEMOVE, QCursor::pos());
}

// Searches from the direct owner outwards and stops at the first one that is not a popup, so the
// nearest menu wins and the main window is not returned.
CWindowHost* CWindowHost::OwnerPopupAt(QPoint global) const {
    for (auto* host = FromHwnd(m_owner); host && host->IsPopup(); host = FromHwnd(host->m_owner))
        if (host->isVisible() && host->frameGeometry().contains(global)) return host;
    return nullptr;
}

// Closes this popup and its owners up to, but not including, keep; null closes the whole popup
// chain. With a menu, its submenu and a third level open, a press on the first closes the other
// two. Reading m_owner after the close works because Close just posts and CloseWindow defers
// deletion.
void CWindowHost::ClosePopupsUpTo(const CWindowHost* keep) {
    for (auto* host = this; host && host->IsPopup() && host != keep; host = FromHwnd(host->m_owner)) {
        if (host->m_window)
            host->m_window->Close(IDCANCEL);
        else
            host->CloseWindow();
    }
}

// A border of 0 turns that edge off. With 4 on both sides of a 200 pixel wide window, x 0 to 3 is
// the left edge and 196 to 199 the right; in a corner two edges combine. False, also when the
// platform refuses, lets the press go on as a normal one.
bool CWindowHost::StartSystemResize(QMouseEvent* e) {
    if (!m_manager || e->button() != Qt::LeftButton || isMaximized() || !windowHandle()) return false;
    RECT box = m_manager->GetSizeBox();
    QPoint p = e->position().toPoint();
    Qt::Edges edges;
    if (box.left > 0 && p.x() < box.left) edges |= Qt::LeftEdge;
    if (box.right > 0 && p.x() >= width() - box.right) edges |= Qt::RightEdge;
    if (box.top > 0 && p.y() < box.top) edges |= Qt::TopEdge;
    if (box.bottom > 0 && p.y() >= height() - box.bottom) edges |= Qt::BottomEdge;
    return edges && windowHandle()->startSystemResize(edges);
}

bool CWindowHost::StartSystemDrag(QMouseEvent* e) {
    if (!m_manager || e->button() != Qt::LeftButton || !m_manager->IsCaptionPoint(ToPoint(e->position()))) return false;
    m_moveStart = pos();
    // The window manager ends its move without a release reaching us: the next pointer event does.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        m_systemMoving = true;
        return true;
    }
    m_dragging = true;
    // Fallback when the platform cannot move the window: mouseMoveEvent subtracts this offset to
    // keep the grabbed point under the pointer. Grabbing at 130,105 in a frame at 100,100 gives
    // 30,5.
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
    return true;
}

void CWindowHost::mousePressEvent(QMouseEvent* e) {
    if (IsPopup() && !rect().contains(e->position().toPoint())) {
        // A press outside closes the popup; on a menu it was opened from, that menu takes the press.
        CWindowHost* under = OwnerPopupAt(e->globalPosition().toPoint());
        ClosePopupsUpTo(under);
        if (under) {
            // Rebuilt because the receiving menu tests the position against its own rectangle, so
            // it needs its own local coordinates.
            QMouseEvent forwarded(e->type(), under->mapFromGlobal(e->globalPosition()), e->globalPosition(),
                                  e->button(), e->buttons(), e->modifiers());
            under->mousePressEvent(&forwarded);
        }
        return;
    }
    if (m_systemMoving) EndMove();
    // Resizing is tried before dragging, so a border strip that overlaps the caption resizes.
    if (StartSystemResize(e) || StartSystemDrag(e)) return;
    if (!m_manager) return;
    bool right = e->button() == Qt::RightButton;
    if (e->button() != Qt::LeftButton && !right) return;
    if (right && m_manager->IsCaptionPoint(ToPoint(e->position()))) {
        SendNonClient(WM_NCRBUTTONDOWN, e->globalPosition().toPoint());
        return;
    }
    m_manager->OnButtonDown(ToPoint(e->position()), KeyStateFromQt(e->modifiers(), e->buttons()), right);
}

void CWindowHost::mouseReleaseEvent(QMouseEvent* e) {
    // This press started a drag and was not given to the manager, so its release is kept back as
    // well.
    if (m_dragging) {
        m_dragging = false;
        EndMove();
        return;
    }
    if (m_systemMoving) EndMove();
    if (!m_manager) return;
    bool right = e->button() == Qt::RightButton;
    if (e->button() != Qt::LeftButton && !right) return;
    m_manager->OnButtonUp(ToPoint(e->position()), KeyStateFromQt(e->modifiers(), e->buttons()), right);
}

// Qt sends this in place of the second press, so the manager sees no OnButtonDown for it, though
// the release still follows.
void CWindowHost::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_manager || e->button() != Qt::LeftButton) return;
    if (m_manager->IsCaptionPoint(ToPoint(e->position()))) {
        SendNonClient(WM_NCLBUTTONDBLCLK, e->globalPosition().toPoint());
        return;
    }
    m_manager->OnDoubleClick(ToPoint(e->position()), KeyStateFromQt(e->modifiers(), e->buttons()));
}

// Passes the direction but not the distance; true means the wheel turned toward the user. Purely
// horizontal scrolling has a y of 0 and is dropped.
void CWindowHost::wheelEvent(QWheelEvent* e) {
    if (!m_manager || e->angleDelta().y() == 0) return;
    m_manager->OnWheel(ToPoint(e->position()), KeyStateFromQt(e->modifiers(), e->buttons()), e->angleDelta().y() < 0);
}

void CWindowHost::keyPressEvent(QKeyEvent* e) {
    int vk = VirtualKeyFromQt(e->key());
    // A key without a virtual code goes to Qt's default handling instead of the manager.
    if (!m_manager || vk == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    LRESULT result = 0;
    WPARAM state = KeyStateFromQt(e->modifiers(), Qt::NoButton);
    // Filters come first and can swallow any mapped key, even the Escape that would otherwise
    // close a popup.
    if (m_manager->FilterMessage(WM_KEYDOWN, static_cast<WPARAM>(vk), static_cast<LPARAM>(state), result)) return;
    if (IsPopup() && vk == VK_ESCAPE && m_window) {
        m_window->Close(IDCANCEL);
        return;
    }
    m_manager->OnKeyDown(vk, state);
}

void CWindowHost::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (m_manager) m_manager->OnMouseLeave();
}

void CWindowHost::closeEvent(QCloseEvent* e) {
    // A close request from the desktop goes through the window's own WM_CLOSE handling.
    if (m_closing || !m_window) {
        e->accept();
        return;
    }
    // Refused for now: the posted WM_CLOSE decides, so a window whose handler does not close it
    // stays open.
    e->ignore();
    m_window->Close(IDCLOSE);
}

void CWindowHost::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (m_systemMoving) EndMove();
}

void CWindowHost::AnswerFiles(QDropEvent* e, bool dropped) {
    TDropFilesUI files;
    if (m_window && e->mimeData()->hasUrls())
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                files.paths.push_back(url.toLocalFile().toStdWString());
    if (files.paths.empty()) {
        e->ignore();  // no files: the pointer shows that nothing can be dropped
        return;
    }
    files.keyState = KeyStateFromQt(e->modifiers(), e->buttons());
    // Relies on Qt's copy, move and link actions having the same bit values as the DROPEFFECT
    // constants, 1, 2 and 4; the cast back to Qt::DropAction below does too.
    files.allowedEffects =
        static_cast<DWORD>(e->possibleActions().toInt()) & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    files.pt = ToPoint(e->position());
    files.dropped = dropped;
    auto effect = static_cast<DWORD>(m_window->HandleMessage(WM_DROPFILES, 0, reinterpret_cast<LPARAM>(&files)));
    // Only one action the source allows can be taken.
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE && effect != DROPEFFECT_LINK) effect = DROPEFFECT_NONE;
    if ((effect & files.allowedEffects) == 0) {
        e->ignore();
        return;
    }
    e->setDropAction(static_cast<Qt::DropAction>(effect));
    e->accept();
}

void CWindowHost::dragEnterEvent(QDragEnterEvent* e) { AnswerFiles(e, false); }
void CWindowHost::dragMoveEvent(QDragMoveEvent* e) { AnswerFiles(e, false); }
void CWindowHost::dropEvent(QDropEvent* e) { AnswerFiles(e, true); }

// With a manager attached, Tab goes through its controls instead of Qt's child widgets.
bool CWindowHost::focusNextPrevChild(bool next) {
    return m_manager ? m_manager->SetNextTabControl(next) : QWidget::focusNextPrevChild(next);
}

int VirtualKeyFromQt(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_F2:
            return VK_F2;
        case Qt::Key_F5:
            return VK_F5;
        default:
            // Qt's codes for letters and digits equal the virtual key codes, Key_A being 0x41, so
            // they pass unchanged. The 0 for other keys is what keyPressEvent tests for.
            if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
            return 0;
    }
}

// The bits add up: Shift with the left button held gives MK_SHIFT | MK_LBUTTON. Other buttons,
// such as the middle one, leave no trace.
WPARAM KeyStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    WPARAM state = 0;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= MK_ALT;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    return state;
}

bool PostHostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Held across postEvent, not just the lookup: the host's destructor needs the same mutex to
    // unregister, so the widget cannot go away in between. Qt owns the event once posted and
    // discards it if the host dies first, so true means queued, not handled.
    std::lock_guard lock(HostsMutex());
    if (!hWnd || !LiveHosts().count(hWnd)) return false;
    QCoreApplication::postEvent(hWnd, new MessageEvent(msg, wParam, lParam));
    return true;
}

}  // namespace DuiLib
