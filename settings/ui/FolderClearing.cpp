#include "settings/ui/FolderClearing.h"

namespace settings_ui {

bool ClearFolderContents(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        // A link is removed as itself, never followed into the folder it points to.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored)) {
            if (ClearFolderContents(entry->path())) std::filesystem::remove(entry->path(), ignored);
        } else {
            std::filesystem::remove(entry->path(), ignored);
        }
    }
    // A listing that broke off midway is a failure like one that never started.
    return !error;
}

}  // namespace settings_ui
