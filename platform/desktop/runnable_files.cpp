#include "platform/desktop/runnable_files.h"

#include <QFile>
#include <QMimeDatabase>

#include <array>

namespace platform {

namespace {

// Types the desktop starts or installs; their subtypes (a Python script is a text type of its
// own, a shared library an executable) are found through inheritance.
constexpr std::array kRunnableTypes = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-csh",
    "text/x-python",
    "text/x-python3",
    "application/x-perl",
    "application/x-ruby",
    "application/x-php",
    "text/x-tcl",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-bat",
    "application/x-java-archive",
    "application/java-archive",
    "application/x-java-jnlp-file",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/x-appimage",
    "application/vnd.flatpak.ref",
    "application/x-iso9660-appimage",
    "application/vbscript",
    "application/x-powershell",
    "application/javascript",
};

bool IsRunnableType(const QMimeType& type) {
    for (const char* runnable : kRunnableTypes)
        if (type.inherits(QString::fromLatin1(runnable))) return true;
    return false;
}

// "#!" starts an interpreter's file whatever the rest says.
bool StartsWithInterpreterLine(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

}  // namespace

bool IsRunnableFile(const QString& path) {
    const QMimeDatabase types;
    return IsRunnableType(types.mimeTypeForFile(path, QMimeDatabase::MatchContent)) ||
           IsRunnableType(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension)) ||
           StartsWithInterpreterLine(path);
}

}  // namespace platform
