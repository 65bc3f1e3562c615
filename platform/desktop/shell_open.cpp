#include "platform/desktop/shell_open.h"

#include "platform/desktop/runnable_files.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

constexpr int kFileManagerTimeLimitMs = 3000;

// A file URI with everything but unreserved characters and "/" percent-encoded, so it needs no
// quoting on the dbus-send command line.
QString PlainFileUri(const QString& absolutePath) {
    return "file://" + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, "/"));
}

}  // namespace

bool OpenWithDefaultApplication(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

DownloadedFileOpening OpenDownloadedFile(const QString& path) {
    if (IsRunnableFile(path)) {
        ShowInFolder(path);
        return DownloadedFileOpening::kShownInFolder;
    }
    return OpenWithDefaultApplication(path) ? DownloadedFileOpening::kOpened : DownloadedFileOpening::kFailed;
}

QString RunnableFileNotice(const QString& fileName) {
    return QStringLiteral(u"“%1”是程序或脚本，为了安全没有直接打开，已在文件夹中显示").arg(fileName);
}

bool OpenWebAddress(const QString& address) { return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)); }

void ShowInFolder(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(absolute).absolutePath();
    // The call runs in a child process: a session bus that accepts but never answers would block
    // an in-process D-Bus connection for good, and the child can simply be killed.
    auto* ask = new QProcess(QCoreApplication::instance());
    auto fallBack = [ask, folder] {
        OpenWithDefaultApplication(folder);
        ask->deleteLater();
    };
    QObject::connect(ask, &QProcess::finished, [ask, fallBack](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            ask->deleteLater();
        else
            fallBack();
    });
    QObject::connect(ask, &QProcess::errorOccurred, [fallBack](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) fallBack();
    });
    QTimer::singleShot(kFileManagerTimeLimitMs, ask, [ask] { ask->kill(); });
    ask->setStandardOutputFile(QProcess::nullDevice());
    ask->setStandardErrorFile(QProcess::nullDevice());
    ask->start("dbus-send",
               {"--session", "--print-reply", "--reply-timeout=" + QString::number(kFileManagerTimeLimitMs),
                "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1.ShowItems", "array:string:" + PlainFileUri(absolute), "string:"});
}

}  // namespace platform
