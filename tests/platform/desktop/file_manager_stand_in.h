#pragma once
// A file manager of our own on a private session bus: records the addresses "show in folder" asks
// for. Its slot runs on the bus connection's thread while the caller waits, hence the lock.

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

namespace platformtest {

class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList Shown() {
        QMutexLocker lock(&mutex_);
        return shown_;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString& /*startupId*/) {
        QMutexLocker lock(&mutex_);
        shown_ << uris;
    }

private:
    QMutex mutex_;
    QStringList shown_;
};

}  // namespace platformtest
