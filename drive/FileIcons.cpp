/*
 * Builds image strings for remote items by cutting one square cell out of a horizontal sheet.
 * FileCategory looks the mime up in kCategories, and its result doubles as the cell number; cell 0
 * is left to folders. The category numbers must therefore follow the order of the cells in the
 * sheets.
 */
#include "drive/FileIcons.h"

#include "duilib/UIParse.h"

#include <array>
#include <string_view>

namespace {

constexpr int kOtherCategory = 8;
constexpr int kSmallCell = 16;
constexpr int kLargeCell = 96;

struct CategoryMimes {
    int category;
    // 28 is the length of the document list, the longest one; a 29th entry there needs a larger
    // array. Entries are written in lower case because the mime is lower-cased before it is
    // compared.
    std::array<std::wstring_view, 28> mimes;  // empty entries end a shorter list
};

constexpr std::array<CategoryMimes, 7> kCategories{{
    {1, {L"png", L"jpg", L"bmp", L"jpeg", L"gif", L"tiff", L"tif", L"mac", L"psd", L"svg", L"cur", L"cdr"}},
    {2, {L"doc",  L"xls",  L"ppt",  L"xlsx", L"wps",  L"docx", L"docm", L"dotm", L"xlsm", L"xltx",
         L"xltm", L"xlsb", L"xlam", L"pptx", L"pptm", L"ppsx", L"potx", L"potm", L"ppam", L"pdf",
         L"xps",  L"hlp",  L"chm",  L"cnt",  L"h",    L"c",    L"cpp",  L"hpp"}},
    {3, {L"exe", L"dll"}},
    {4, {L"zip", L"arj", L"rar", L"lzh", L"jar", L"7z", L"tar", L"z"}},
    {5, {L"txt", L"asp"}},
    {6, {L"mp3", L"ape", L"flac", L"aac", L"wav", L"wma", L"midi", L"ogg", L"audio"}},
    {7, {L"real", L"lrc", L"h.264", L"mpg4", L"3gpp", L"mp4", L"dat", L"mov", L"mkv", L"rm",  L"rmvb",
         L"swf",  L"vod", L"xvid",  L"srt",  L"ssa",  L"sub", L"asf", L"ask", L"nrp", L"avi", L"3gp"}},
}};

// "file='<sheet>' source='<x>,0,<x + side>,<side>' " for cell `cell` of a sheet of square cells.
std::wstring SheetCell(const wchar_t* sheet, int cell, int side) {
    // Cell 3 with side 16 starts at 48 and gives source='48,0,64,16'.
    const int left = cell * side;
    return L"file='" + std::wstring(sheet) + L"' source='" + std::to_wstring(left) + L",0," +
           std::to_wstring(left + side) + L"," + std::to_wstring(side) + L"' ";
}

}  // namespace

int FileCategory(const std::wstring& mime) {
    const std::wstring lower = DuiLib::ToLower(mime);
    // Must come before the loop: unused entries of the shorter lists are empty, so an empty mime
    // would match one in the image list and return 1.
    if (lower.empty()) return kOtherCategory;
    for (const CategoryMimes& entry : kCategories)
        for (std::wstring_view known : entry.mimes)
            if (known == lower) return entry.category;
    return kOtherCategory;
}

std::wstring SmallIcon(const TMYFILEINFO& item, bool hasLocalCopy) {
    if (!item.parent) return L"file='treeview_icon.png' source='0,0,16,16' ";
    if (item.IsFolder()) return SheetCell(L"file_icon1.png", 0, kSmallCell);
    return SheetCell(hasLocalCopy ? L"file_icon1_1.png" : L"file_icon1.png", FileCategory(item.mime), kSmallCell);
}

std::wstring LargeIcon(const TMYFILEINFO& item) {
    return SheetCell(L"file_icon2.png", item.IsFolder() ? 0 : FileCategory(item.mime), kLargeCell);
}
