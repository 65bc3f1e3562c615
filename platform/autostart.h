#pragma once

// Starting the program when the user logs in, through a per-user XDG autostart entry.

#include <filesystem>

namespace platform {

// $XDG_CONFIG_HOME/autostart/marlet.desktop, with ~/.config when XDG_CONFIG_HOME is unset or
// not absolute.
std::filesystem::path AutostartEntryPath();

// Writes the entry so that the session starts `program` at login; creates the folder as needed.
bool WriteAutostartEntry(const std::filesystem::path& program);

// Removes the entry; true when it is gone afterwards (also when it never existed).
bool RemoveAutostartEntry();

bool HasAutostartEntry();

}  // namespace platform
