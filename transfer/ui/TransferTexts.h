#pragma once
// Texts and image descriptions the transfer views show for a task: sizes, speeds and the
// file-type icon cells of the two sprite sheets.

#include <cstdint>
#include <string>
#include <string_view>

namespace transfer_ui {

// "0 KB", "1 KB" up to 1024 bytes, whole KB up to 1 MB, then MB, GB and TB with two decimals.
std::wstring SizeText(std::uint64_t bytes);

// The speed with two decimals and " KB/S".
std::wstring SpeedText(float kilobytesPerSecond);

// The cell (0..8) of the file-type sheets for a file name, by its extension (the text from the
// last dot, compared without case; none: cell 0).
int FileIconCell(std::string_view fileName);

// "file='file_icon1.png' source='x,0,x+16,16' " for the small sheet, "file_icon2.png" with
// 96-pixel cells for the large one.
std::wstring SmallFileIcon(int cell);
std::wstring LargeFileIcon(int cell);

}  // namespace transfer_ui
