#pragma once
// SIGTERM and SIGINT reach the event loop as a Qt signal, so the program ends by its own orderly
// path (transfers paused and saved) instead of dying mid-write.

#include <QObject>
#include <QSocketNotifier>

#include <memory>

class QuitSignals : public QObject {
    Q_OBJECT

public:
    QuitSignals();
    ~QuitSignals() override;

signals:
    void QuitRequested();

private:
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};
