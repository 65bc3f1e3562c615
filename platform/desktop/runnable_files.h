#pragma once

// Files the desktop would run rather than show: programs, scripts, launchers, installers and
// archives of code. A downloaded file of such a type is never opened by a click of ours.

#include <QString>

namespace platform {

// Decided by the file's content and by its name, as the desktop decides by either: a script
// without the usual ending, or an ending that lies about a program, both count.
bool IsRunnableFile(const QString& path);

}  // namespace platform
