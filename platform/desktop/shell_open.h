#pragma once

// Handing files and web addresses to the desktop: the default application, the browser, and the
// file manager.

#include <QString>

namespace platform {

// Opens a local file (or folder) with the desktop's default application.
bool OpenWithDefaultApplication(const QString& path);

// Opens a web address in the user's browser.
bool OpenWebAddress(const QString& address);

// Shows the file selected in the file manager through its D-Bus interface
// (org.freedesktop.FileManager1 ShowItems); when no file manager answers, opens the folder
// holding the file instead.
bool ShowInFolder(const QString& path);

}  // namespace platform
