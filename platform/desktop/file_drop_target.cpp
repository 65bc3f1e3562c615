/*
 * Turns the drag events of one window into a handler call with local file paths. The event filter
 * judges the payload on entry and keeps the answer in accepts_ for the moves and the drop, while
 * the effect is chosen afresh each time from the keys held. Handled drag events are consumed, so
 * the window's own handlers do not see them.
 */
#include "platform/desktop/file_drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace platform {

QStringList DroppedFilePaths(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths << url.toLocalFile();
    }
    return paths;
}

FileDropTarget::FileDropTarget(QWidget* window, DropHandler handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

FileDropTarget::~FileDropTarget() {
    // The QPointer reads null once the window is gone, so a destroyed window is not touched.
    if (window_) {
        window_->removeEventFilter(this);
        window_->setAcceptDrops(false);
    }
}

DropEffect FileDropTarget::ChooseAction(QDropEvent* event) {
    // With Ctrl held (8) and copy and move allowed (3), 3 & 1 gives copy; a source allowing only
    // move gives none unless Shift is held.
    DropEffect effect = ChooseDropEffect(DropKeysOf(event->modifiers()), DropEffectsOf(event->possibleActions()));
    if (effect == kDropNone) {
        event->ignore();
    } else {
        event->setDropAction(QtDropActionOf(effect));
        event->accept();
    }
    return effect;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            accepts_ = !DroppedFilePaths(enter->mimeData()).isEmpty();
            if (!accepts_)
                enter->ignore();
            else if (ChooseAction(enter) != kDropNone)
                window_->setFocus();
            return true;
        }
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            if (!accepts_)
                move->ignore();
            else
                ChooseAction(move);
            return true;
        }
        case QEvent::DragLeave:
            accepts_ = false;
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const DropEffect effect = accepts_ ? ChooseAction(drop) : kDropNone;
            // A drop ends the drag without a DragLeave, so the flag is reset here, after its last
            // use.
            accepts_ = false;
            if (effect == kDropNone) {
                drop->ignore();
                return true;
            }
            const QStringList paths = DroppedFilePaths(drop->mimeData());
            if (!paths.isEmpty()) handler_(paths, effect);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
