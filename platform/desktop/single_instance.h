#pragma once

// Keeps the program to one running instance per user and application folder. The first start
// holds a lock file and listens on a local socket; a later start finds the lock, asks the
// running instance to show its window and then exits.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the running instance and now listens for later starts. False: another
    // instance runs and has been asked to show its window; this process should exit with code 0.
    bool Claim();

    static QString LockFilePath();
    static QString ServerPath();

signals:
    // A later start asked this instance to restore and show its window.
    void ShowRequested();

private:
    void AcceptConnections();
    static void AskRunningInstanceToShow();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace platform
