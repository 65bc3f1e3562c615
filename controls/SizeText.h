#pragma once
// Byte counts as the program shows them everywhere: "0 KB", whole kilobytes up to a megabyte,
// then MB, GB and TB with two decimals. The thresholds are strict (2^30 bytes is "1024.00 MB").
#include <cstdint>
#include <string>

namespace DuiLib {

std::wstring SizeText(std::uint64_t bytes);

}  // namespace DuiLib
