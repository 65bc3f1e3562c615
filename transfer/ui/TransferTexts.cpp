/*
 * Turns byte counts, speeds and file names into the display strings of the transfer views. A file
 * name first becomes a cell number in FileIconCell, and SmallFileIcon or LargeFileIcon then turns
 * that number into an image description cut from a one-row sprite sheet. Nothing is kept between
 * calls except a constant extension table.
 */
#include "transfer/ui/TransferTexts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cwchar>
#include <initializer_list>

namespace transfer_ui {
namespace {

std::wstring Fixed2(double value, const wchar_t* unit) {
    // Room enough for both callers: the largest 64-bit size gives "16777216.00 TB", and the
    // largest finite float has 39 digits before the point.
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.2f%ls", value, unit);
    return text;
}

struct IconGroup {
    int cell;
    std::initializer_list<std::string_view> extensions;
};

// Cells 1..7; an extension in none of them is cell 8 ("anything else").
const std::array<IconGroup, 7>& IconGroups() {
    static const std::array<IconGroup, 7> groups = {{
        {1, {".png", ".jpg", ".bmp", ".jpeg", ".gif", ".tiff", ".tif", ".mac", ".psd", ".svg", ".cur", ".cdr"}},
        {2, {".doc",  ".xls",  ".ppt",  ".xlsx", ".wps",  ".docx", ".docm", ".dotm", ".xlsm", ".xltx",
             ".xltm", ".xlsb", ".xlam", ".pptx", ".pptm", ".ppsx", ".potx", ".potm", ".ppam", ".pdf",
             ".xps",  ".hlp",  ".chm",  ".cnt",  ".h",    ".c",    ".cpp",  ".hpp"}},
        {3, {".exe", ".dll"}},
        {4, {".zip", ".arj", ".rar", ".lzh", ".jar", ".7z", ".tar", ".z"}},
        {5, {".txt", ".asp"}},
        {6, {".mp3", ".ape", ".flac", ".aac", ".wav", ".wma", ".midi", ".ogg", ".audio", ".real"}},
        {7,
         {".h.264", ".mpg4", ".3gpp", ".mp4", ".dat", ".mov", ".mkv", ".rm", ".rmvb", ".swf", ".vod", ".xvid", ".srt",
          ".ssa", ".sub", ".asf", ".ask", ".nrp"}},
    }};
    return groups;
}

std::wstring SheetCell(const wchar_t* file, int cellSize, int cell) {
    // The clamp keeps the rectangle within nine cells; cell 3 at 16 pixels gives
    // source='48,0,64,16'.
    const int left = cellSize * std::clamp(cell, 0, 8);
    wchar_t text[96];
    std::swprintf(text, std::size(text), L"file='%ls' source='%d,0,%d,%d' ", file, left, left + cellSize, cellSize);
    return text;
}

}  // namespace

std::wstring SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024, kTB = kGB * 1024;
    // The comparisons are strict, so exactly 1 MB still shows as "1024 KB" and exactly 1 GB as
    // "1024.00 MB".
    if (bytes > kTB) return Fixed2(static_cast<double>(bytes) / kTB, L" TB");
    if (bytes > kGB) return Fixed2(static_cast<double>(bytes) / kGB, L" GB");
    if (bytes > kMB) return Fixed2(static_cast<double>(bytes) / kMB, L" MB");
    // Integer division drops the remainder: 2047 bytes show as "1 KB".
    if (bytes > kKB) return std::to_wstring(bytes / kKB) + L" KB";
    return bytes == 0 ? L"0 KB" : L"1 KB";
}

std::wstring SpeedText(float kilobytesPerSecond) { return Fixed2(kilobytesPerSecond, L" KB/S"); }

int FileIconCell(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return 0;
    std::string extension(fileName.substr(dot));
    // Table entries are lower case and keep their dot. The unsigned char parameter matters because
    // tolower is undefined for negative values, which non-ASCII name bytes can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const IconGroup& group : IconGroups())
        if (std::find(group.extensions.begin(), group.extensions.end(), extension) != group.extensions.end())
            return group.cell;
    return 8;
}

std::wstring SmallFileIcon(int cell) { return SheetCell(L"file_icon1.png", 16, cell); }

std::wstring LargeFileIcon(int cell) { return SheetCell(L"file_icon2.png", 96, cell); }

}  // namespace transfer_ui
