/*
 * Tries the units from largest to smallest, so the first threshold exceeded decides the unit.
 */
#include "controls/SizeText.h"

#include <cwchar>

namespace DuiLib {

namespace {

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = kKB * 1024;
constexpr std::uint64_t kGB = kMB * 1024;
constexpr std::uint64_t kTB = kGB * 1024;

std::wstring WithDecimals(std::uint64_t bytes, std::uint64_t unit, const wchar_t* name) {
    wchar_t text[48];
    std::swprintf(text, 48, L"%.2f %ls", static_cast<double>(bytes) / static_cast<double>(unit), name);
    return text;
}

}  // namespace

std::wstring SizeText(std::uint64_t bytes) {
    if (bytes > kTB) return WithDecimals(bytes, kTB, L"TB");
    if (bytes > kGB) return WithDecimals(bytes, kGB, L"GB");
    if (bytes > kMB) return WithDecimals(bytes, kMB, L"MB");
    // Integer division drops the remainder: 2047 bytes give "1 KB", and exactly 1048576 give "1024
    // KB".
    if (bytes > kKB) return std::to_wstring(bytes / kKB) + L" KB";
    // Anything from 1 to 1024 bytes is "1 KB".
    return bytes == 0 ? L"0 KB" : L"1 KB";
}

}  // namespace DuiLib
