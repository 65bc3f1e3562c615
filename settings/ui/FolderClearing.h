#pragma once
// Emptying the image cache: everything inside a folder goes, the folder itself stays.

#include <filesystem>

namespace settings_ui {

// Removes the contents of `folder`, nested folders included. A file or folder that cannot be
// removed stays and the rest still goes. False when `folder` is empty or cannot be listed (also a
// nested one: that folder is then kept).
bool ClearFolderContents(const std::filesystem::path& folder);

}  // namespace settings_ui
