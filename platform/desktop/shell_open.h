#pragma once

// Handing files and web addresses to the desktop: the default application, the browser, and the
// file manager.

#include <QString>

namespace platform {

// Opens a local file (or folder) with the desktop's default application.
bool OpenWithDefaultApplication(const QString& path);

// How a downloaded file was handed to the desktop.
enum class DownloadedFileOpening { kOpened, kShownInFolder, kFailed };

// Opens a downloaded file with the default application, unless the desktop would run it
// (IsRunnableFile): a file from the service is shown in its folder instead, for the user to
// decide. The caller tells the user why (RunnableFileNotice).
DownloadedFileOpening OpenDownloadedFile(const QString& path);

// What the user reads when OpenDownloadedFile showed the file `fileName` in its folder.
QString RunnableFileNotice(const QString& fileName);

// Opens a web address in the user's browser.
bool OpenWebAddress(const QString& address);

// Shows the file selected in the file manager through its D-Bus interface
// (org.freedesktop.FileManager1 ShowItems); when no file manager answers in time, opens the
// folder holding the file instead. Returns at once; the outcome arrives through the event loop.
void ShowInFolder(const QString& path);

}  // namespace platform
