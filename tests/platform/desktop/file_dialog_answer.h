#pragma once
// Works the file dialog that the code under test opens (and runs modally), once it is up.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace platform_test {

inline void WhenDialogOpens(std::function<void(QFileDialog*)> work) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, work = std::move(work)] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            work(dialog);
        }
    });
    poll->start(10);
}

}  // namespace platform_test
