#pragma once
// The Qt widget behind a toolkit window: paints the control tree and turns Qt input into
// toolkit events; window messages arrive as posted Qt events.
#include "duilib/UIDefs.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

class QEventLoop;

namespace DuiLib {

class CWindowWnd;
class CPaintManagerUI;

class CWindowHost : public QWidget {
public:
    static const QEvent::Type kMessageEvent;

    CWindowHost(CWindowWnd* window, QWidget* owner, Qt::WindowFlags flags);
    ~CWindowHost() override;

    CWindowWnd* Window() const { return m_window; }
    // The window it was created for (a popup is no Qt child of it, so window modality never blocks it).
    QWidget* Owner() const { return m_owner; }
    bool IsPopup() const { return windowType() == Qt::Popup; }
    static CWindowHost* FromHwnd(HWND hWnd);
    void SetManager(CPaintManagerUI* manager) { m_manager = manager; }
    CPaintManagerUI* Manager() const { return m_manager; }

    int RunModal();
    void EndModal(int code);
    // Hides the window and destroys it once control is back in the outer event loop.
    void CloseWindow();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Tab moves between the controls' tab stops, line edits included.
    bool focusNextPrevChild(bool next) override;

private:
    bool HandleEvent(QEvent* e);
    // Sends a non-client message for the pointer at a global position.
    void SendNonClient(UINT msg, QPoint global);
    // A move of the window by its caption has ended: the application hears WM_NCMOUSEMOVE.
    void EndMove();
    // The popup of this popup's owner chain lying under a global point, if any.
    CWindowHost* OwnerPopupAt(QPoint global) const;
    // Closes this popup and its owner popups up to (not including) `keep`.
    void ClosePopupsUpTo(const CWindowHost* keep);
    // Asks the window which action it takes for the files of a drag and answers the drag with it.
    void AnswerFiles(QDropEvent* e, bool dropped);
    bool StartSystemDrag(QMouseEvent* e);
    // Frameless windows resize from the skin's size box along their edges.
    bool StartSystemResize(QMouseEvent* e);

    CWindowWnd* m_window;
    QPointer<QWidget> m_owner;
    CPaintManagerUI* m_manager = nullptr;
    QEventLoop* m_modalLoop = nullptr;
    bool m_closing = false;
    bool m_dragging = false;
    bool m_systemMoving = false;
    QPoint m_dragOffset;
    QPoint m_moveStart;
};

// Translates Qt key codes and modifiers into the toolkit's virtual keys and state bits.
int VirtualKeyFromQt(int qtKey);
WPARAM KeyStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace DuiLib
