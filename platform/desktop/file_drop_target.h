#pragma once

// Accepts files dragged onto a window (from the desktop or a file manager) and hands their local
// paths to the owner. Any other dragged data shows the no-drop cursor and is ignored.

#include "platform/desktop/drop_effect.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDropEvent;
class QMimeData;

namespace platform {

// The local file paths a drag carries, in drop order (other addresses left out).
QStringList DroppedFilePaths(const QMimeData* data);

class FileDropTarget : public QObject {
    Q_OBJECT

public:
    // Receives the dropped paths (never empty) and the chosen effect.
    using DropHandler = std::function<void(const QStringList& paths, DropEffect effect)>;

    // Registers on `window` for as long as this object lives.
    FileDropTarget(QWidget* window, DropHandler handler);
    ~FileDropTarget() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Accepts the event with the chosen effect as its action, or ignores it when there is none.
    static DropEffect ChooseAction(QDropEvent* event);

    QPointer<QWidget> window_;
    DropHandler handler_;
    bool accepts_ = false;  // the current drag carries files
};

}  // namespace platform
