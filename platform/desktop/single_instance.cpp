#include "platform/desktop/single_instance.h"

#include "platform/app_folder.h"
#include "platform/private_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace platform {
namespace {

constexpr char kShowRequest[] = "show\n";
constexpr int kConnectAttemptMs = 200;
constexpr int kGiveUpAfterMs = 5000;

// $XDG_RUNTIME_DIR, else "marlet-<uid>" in the temp folder when it is ours and private: a folder of
// that name another user made first (or left open to others) could hold a socket of theirs, so a
// new private folder is used instead, though later starts then do not meet this one.
QString RuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime;
    static const QString fallback = QFile::decodeName(
        PrivateFolderOrNew(QFile::encodeName(QDir::tempPath() + "/marlet-" + QString::number(::getuid())).toStdString())
            .c_str());
    return fallback;
}

// One instance per application folder: instances with different data folders do not meet.
QString InstanceName() {
    const QByteArray folder = QFile::encodeName(QString::fromStdString(ApplicationFolder().string()));
    return "marlet-" + QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockFilePath() { return RuntimeFolder() + "/" + InstanceName() + ".lock"; }

QString SingleInstance::ServerPath() { return RuntimeFolder() + "/" + InstanceName() + ".socket"; }

bool SingleInstance::Claim() {
    lock_ = std::make_unique<QLockFile>(LockFilePath());
    // A lock left by a crashed instance is recognised by its dead process and taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        AskRunningInstanceToShow();
        return false;
    }
    // A crashed instance leaves its socket file behind; listen() would fail on it.
    QLocalServer::removeServer(ServerPath());
    if (!server_.listen(ServerPath()))
        qWarning("marlet: later starts cannot reach this instance: %s", qPrintable(server_.errorString()));
    return true;
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kShowRequest) emit ShowRequested();
            }
        });
    }
}

void SingleInstance::AskRunningInstanceToShow() {
    // The running instance may hold the lock but not listen yet; keep trying for a while.
    QDeadlineTimer deadline(kGiveUpAfterMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(kConnectAttemptMs)) {
            socket.write(kShowRequest);
            socket.waitForBytesWritten(kGiveUpAfterMs);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(kConnectAttemptMs);
    }
    qWarning("marlet: another instance holds %s but does not answer", qPrintable(LockFilePath()));
}

}  // namespace platform
