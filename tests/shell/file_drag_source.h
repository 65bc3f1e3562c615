#pragma once
// Drags local files onto a point of the screen with the real pointer, as from a file manager: a
// small window of the test process is the drag source, xdotool presses the button over it, carries
// the pointer to the target and lets go once the window there has accepted the files. The files
// travel over X's drag-and-drop protocol to whichever program owns that window.
#include "duilib/journey_support.h"  // tests/duilib

#include <QDrag>
#include <QElapsedTimer>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace programtest {

class FileDragSource : public QWidget {
public:
    // A source of the files in the screen's lower left corner, away from the program's windows.
    explicit FileDragSource(QList<QUrl> files) : m_files(std::move(files)) {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(20, 700, 120, 60);
        setStyleSheet(QStringLiteral("background: #2a7"));
        show();
    }

    // Drags the files onto `target`; the action the target took, Qt::IgnoreAction when it refused
    // or did not answer within the limit.
    Qt::DropAction DragTo(QPoint target, int limitMs = 30000) {
        m_target = target;
        m_limitMs = limitMs;
        if (!uitest::RunUntil([&] { return windowHandle() && windowHandle()->isExposed(); })) return Qt::IgnoreAction;
        const QPoint grip = geometry().center();
        uitest::XDo({QStringLiteral("mousemove"), uitest::Num(grip.x()), uitest::Num(grip.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")});
        uitest::RunUntil([&] { return m_finished; }, limitMs + 10000);
        return m_result;
    }

protected:
    // The drag runs in its own event loop from the press until the drop is over.
    void mousePressEvent(QMouseEvent*) override {
        auto* carried = new QMimeData;
        carried->setUrls(m_files);
        auto* drag = new QDrag(this);
        drag->setMimeData(carried);

        auto release = [this] {
            if (m_released) return;
            m_released = true;
            QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        };
        QObject::connect(drag, &QDrag::actionChanged, this, [release](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) release();
        });
        // The pointer goes onto the target again and again (a pixel to and fro) until the target's
        // answer arrives: the first moves may come before the drag has taken the pointer, and a
        // busy target answers late. Past the limit the button is let go over a refusing target.
        QTimer carry;
        QElapsedTimer since;
        since.start();
        int step = 0;
        QObject::connect(&carry, &QTimer::timeout, this, [&] {
            if (since.elapsed() > m_limitMs) return release();
            const QPoint at = m_target + QPoint(step++ % 2, 0);
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("mousemove"), uitest::Num(at.x()), uitest::Num(at.y())});
        });
        carry.start(300);
        m_result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        carry.stop();
        m_finished = true;
    }

private:
    QList<QUrl> m_files;
    QPoint m_target;
    int m_limitMs = 0;
    bool m_released = false;
    bool m_finished = false;
    Qt::DropAction m_result = Qt::IgnoreAction;
};

}  // namespace programtest
