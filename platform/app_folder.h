#pragma once

#include <filesystem>

namespace platform {

// The per-user application folder: $MARLET_HOME when set, else $XDG_DATA_HOME/marlet,
// else ~/.local/share/marlet. The folder is not created here, except without any of these: then
// it is a new private folder in the temp folder, made once per process (empty when none can be
// made).
std::filesystem::path ApplicationFolder();

// The full path of the running executable (empty when it cannot be determined).
std::filesystem::path ExecutablePath();

// The folder holding the running executable (empty when it cannot be determined).
std::filesystem::path ExecutableFolder();

// The application settings file: "config.ini" in the application folder.
std::filesystem::path ApplicationSettingsFile();

}  // namespace platform
