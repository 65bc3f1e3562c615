#pragma once
// Where the program's skins are: "skin" beside the executable (a build tree or a portable copy),
// else the installed share folder next to the executable's bin folder, else the configured
// install location.

#include <filesystem>

std::filesystem::path FindSkinFolder(const std::filesystem::path& programFolder);
