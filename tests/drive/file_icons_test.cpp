/*
 * Checks how a mime text is sorted into a numbered category and how an item's icon is cut from an
 * image sheet. The category is the link between the two halves: it is also the position of the
 * item's cell in the sheet, with cell 0 kept for folders. The first tests call FileCategory on
 * bare texts, the later ones build items and compare the full image strings from SmallIcon and
 * LargeIcon. Those strings are compared exactly, blanks included.
 */
#include "drive/FileIcons.h"

#include "item_support.h"

#include <gtest/gtest.h>

namespace {

// Category 8 is the catch-all for whatever no table lists, the empty text and "directory" among
// them.
struct CategoryCase {
    const wchar_t* mime;
    int category;
};

class FileCategoryTable : public ::testing::TestWithParam<CategoryCase> {};

// A mime has to match as a whole after lower-casing. "H.264" lands in 7, while "h.26" and "jpgx"
// fall to 8 although "h" and "jpg" are listed.
TEST_P(FileCategoryTable, SortsTheLowerCasedMimeIntoItsCell) {
    EXPECT_EQ(FileCategory(GetParam().mime), GetParam().category) << GetParam().mime;
}

// Case, near misses and items that are no file type.
INSTANTIATE_TEST_SUITE_P(Mimes, FileCategoryTable,
                         ::testing::Values(CategoryCase{L"JPG", 1}, CategoryCase{L"DLL", 3}, CategoryCase{L"H.264", 7},
                                           CategoryCase{L"xyz", 8}, CategoryCase{L"", 8}, CategoryCase{L"directory", 8},
                                           CategoryCase{L"jpgx", 8}, CategoryCase{L"h.26", 8}));

// Every mime of both tables, by cell.
TEST(FileCategory, KnowsEveryMimeOfItsCell) {
    // Category 8 has no list, being what is left over. Entries may start alike and still differ:
    // "h" belongs to 2, "h.264" to 7.
    const std::vector<std::pair<int, std::vector<const wchar_t*>>> cells{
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
    };
    for (const auto& [category, mimes] : cells)
        for (const wchar_t* mime : mimes) EXPECT_EQ(FileCategory(mime), category) << mime;
}

// One item and its two expected icons. There is a single large text because LargeIcon takes no
// local-copy flag; the flag only switches the small sheet from file_icon1.png to file_icon1_1.png.
struct IconCase {
    const wchar_t* mime;  // "directory" for a folder
    bool topLevel;
    bool localCopy;
    const wchar_t* small;
    const wchar_t* large;
};

class IconTable : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconTable, GivesTheSheetCellWithItsTrailingBlank) {
    const IconCase& c = GetParam();
    auto parent = drivetest::Folder(L"parent");
    auto item = drivetest::File(L"x", c.mime);
    // An item counts as top level by having no parent. For a folder this alone decides between
    // treeview_icon.png and file_icon1.png, as the first two rows show.
    if (!c.topLevel) parent->Append(item);
    EXPECT_EQ(SmallIcon(*item, c.localCopy), c.small);
    EXPECT_EQ(LargeIcon(*item), c.large);
}

// Small cells are 16 wide and large ones 96, and category n starts n cells from the left. For
// "txt", category 5, that is 5 * 16 = 80 to 96 in the small sheet and 5 * 96 = 480 to 576 in the
// large one.
INSTANTIATE_TEST_SUITE_P(
    Items, IconTable,
    ::testing::Values(IconCase{L"directory", true, false, L"file='treeview_icon.png' source='0,0,16,16' ",
                               L"file='file_icon2.png' source='0,0,96,96' "},
                      IconCase{L"directory", false, false, L"file='file_icon1.png' source='0,0,16,16' ",
                               L"file='file_icon2.png' source='0,0,96,96' "},
                      IconCase{L"JPG", false, false, L"file='file_icon1.png' source='16,0,32,16' ",
                               L"file='file_icon2.png' source='96,0,192,96' "},
                      IconCase{L"jpg", false, true, L"file='file_icon1_1.png' source='16,0,32,16' ",
                               L"file='file_icon2.png' source='96,0,192,96' "},
                      IconCase{L"txt", false, true, L"file='file_icon1_1.png' source='80,0,96,16' ",
                               L"file='file_icon2.png' source='480,0,576,96' "},
                      IconCase{L"mkv", false, false, L"file='file_icon1.png' source='112,0,128,16' ",
                               L"file='file_icon2.png' source='672,0,768,96' "},
                      IconCase{L"xyz", false, false, L"file='file_icon1.png' source='128,0,144,16' ",
                               L"file='file_icon2.png' source='768,0,864,96' "},
                      IconCase{L"xyz", false, true, L"file='file_icon1_1.png' source='128,0,144,16' ",
                               L"file='file_icon2.png' source='768,0,864,96' "}));

}  // namespace
