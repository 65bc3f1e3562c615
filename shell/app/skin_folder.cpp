/*
 * Picks the first candidate folder that holds the main skin file, and otherwise returns the
 * configured path unchecked.
 */
#include "shell/app/skin_folder.h"

#include <array>
#include <system_error>

namespace {

bool HoldsMainSkin(const std::filesystem::path& folder) {
    std::error_code error;
    // With an error_code, an unreadable folder counts as false instead of throwing.
    return std::filesystem::is_regular_file(folder / "UISkin.xml", error);
}

}  // namespace

std::filesystem::path FindSkinFolder(const std::filesystem::path& programFolder) {
    const std::array candidates{programFolder / "skin", programFolder / ".." / "share" / "marlet" / "skin"};
    for (const auto& folder : candidates)
        if (HoldsMainSkin(folder)) return folder.lexically_normal();
    return MARLET_INSTALLED_SKIN_DIR;
}
