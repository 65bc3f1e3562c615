/*
 * Pins the texts shown for an item's type and size and in a tile's tooltip, for files and for
 * folders. The items are built in memory, so each expected text follows from the values passed in.
 */
#include "drive/ItemTexts.h"

#include "item_support.h"

#include <gtest/gtest.h>

namespace {

using drivetest::File;
using drivetest::Folder;

struct SizeCase {
    std::int64_t bytes;
    const wchar_t* text;
};

class ItemSizeTextTable : public ::testing::TestWithParam<SizeCase> {};

// The used-space bar shows the same text, so both follow the strict thresholds.
TEST_P(ItemSizeTextTable, ShowsTheFileSize) {
    EXPECT_EQ(ItemSizeText(*File(L"a.bin", L"bin", GetParam().bytes)), GetParam().text) << GetParam().bytes;
}

// A unit changes only above its threshold: 1048576 bytes still show as 1024 KB, one byte more as
// 1.00 MB. KB have no decimals, so 1025 shows as 1 KB, and a negative size shows like an empty
// file.
INSTANTIATE_TEST_SUITE_P(Sizes, ItemSizeTextTable,
                         ::testing::Values(SizeCase{1024, L"1 KB"}, SizeCase{1025, L"1 KB"}, SizeCase{2048, L"2 KB"},
                                           SizeCase{1048576, L"1024 KB"}, SizeCase{1048577, L"1.00 MB"},
                                           SizeCase{0, L"0 KB"}, SizeCase{-5, L"0 KB"},
                                           SizeCase{5368709120, L"5.00 GB"}));

TEST(ItemTexts, FoldersHaveTheirTypeAndNoSize) {
    EXPECT_EQ(TypeText(*Folder(L"文档")), L"文件夹");
    EXPECT_EQ(ItemSizeText(*Folder(L"文档")), L"");
    EXPECT_EQ(TypeText(*File(L"a.png", L"png")), L"png文件");
    EXPECT_EQ(TypeText(*File(L"noext", L"")), L"文件");
}

TEST(ItemTexts, TileToolTipsHaveOneFactALine) {
    EXPECT_EQ(TileToolTip(*Folder(L"<b>照片</b>", L"2024-01-02 03:04")),
              L"名称：<b>照片</b>\r\n类型：文件夹\r\n最后修改时间：2024-01-02 03:04");
    EXPECT_EQ(TileToolTip(*File(L"a.png", L"png", 1572864, L"2024-01-02 03:04")),
              L"名称：a.png\r\n类型：png文件\r\n大小：1.50 MB\r\n最后修改时间：2024-01-02 03:04");
}

}  // namespace
