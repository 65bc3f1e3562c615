// Size texts, type icon cells and the placement of windows on the desktop.
#include "transfer/ui/DesktopPlacement.h"
#include "transfer/ui/FinishedTransfersNotice.h"
#include "transfer/ui/TransferTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace transfer_ui;

// A size moves to the next unit only when it exceeds 1024 of the current one, so 1048576 bytes
// still read as 1024 KB and one byte more gives 1.00 MB.
TEST(TransferTexts, SizeTexts) {
    struct Case {
        std::uint64_t bytes;
        const wchar_t* text;
    };
    // Whole KB are cut, not rounded: 1536 bytes are 1.5 KB and show as 1 KB. A size of 1 byte is
    // lifted to 1 KB, so only an empty file shows 0 KB.
    const Case cases[] = {
        {0, L"0 KB"},
        {1, L"1 KB"},
        {1024, L"1 KB"},
        {1025, L"1 KB"},
        {1536, L"1 KB"},
        {2048, L"2 KB"},
        {1048576, L"1024 KB"},
        {1048577, L"1.00 MB"},
        {1572864, L"1.50 MB"},
        {1ull << 30, L"1024.00 MB"},
        {(1ull << 30) + 1, L"1.00 GB"},
        {5ull << 40, L"5.00 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(TransferTexts, SpeedHasTwoDecimals) {
    EXPECT_EQ(SpeedText(0), L"0.00 KB/S");
    EXPECT_EQ(SpeedText(123.456f), L"123.46 KB/S");
}

TEST(TransferTexts, IconCellsByExtension) {
    struct Case {
        const char* name;
        int cell;
    };
    // Case is ignored, as archive.TAR and photo.JPG show. The inner "tar" of a.tar.gz does not
    // count, or the cell would be 4. A name without a dot gives 0, while one that ends in a dot
    // gives 8.
    const Case cases[] = {
        {"README", 0},    {"archive.TAR", 4}, {"movie.avi", 8}, {"photo.JPG", 1},  {"notes.txt", 5},
        {"setup.exe", 3}, {"song.flac", 6},   {"talk.real", 6}, {"clip.mkv", 7},   {"main.cpp", 2},
        {"a.tar.gz", 8},  {"trailing.", 8},   {"x.z", 4},       {"report.pdf", 2}, {"subs.srt", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(FileIconCell(c.name), c.cell) << c.name;
}

TEST(TransferTexts, IconCellsOfBothSheets) {
    // The source is left, top, right, bottom in pixels, with left = cell * side. Cell 2 starts at
    // 2 * 16 = 32 in the small sheet and at 2 * 96 = 192 in the large one. The trailing space is
    // part of the expected text.
    EXPECT_EQ(SmallFileIcon(0), L"file='file_icon1.png' source='0,0,16,16' ");
    EXPECT_EQ(SmallFileIcon(2), L"file='file_icon1.png' source='32,0,48,16' ");
    EXPECT_EQ(LargeFileIcon(0), L"file='file_icon2.png' source='0,0,96,96' ");
    EXPECT_EQ(LargeFileIcon(2), L"file='file_icon2.png' source='192,0,288,96' ");
    EXPECT_EQ(LargeFileIcon(8), L"file='file_icon2.png' source='768,0,864,96' ");
}

TEST(DesktopPlacement, WindowsAreKeptInsideTheDesktop) {
    const DuiLib::RECT desktop{0, 0, 1280, 800};
    struct Case {
        DuiLib::RECT window;
        DuiLib::RECT kept;
    };
    // Windows are shifted and keep their size: one 106 wide at 1200 would end at 1306, so its left
    // edge becomes 1280 - 106 = 1174.
    const Case cases[] = {
        {{100, 100, 206, 136}, {100, 100, 206, 136}},     {{1200, 100, 1306, 136}, {1174, 100, 1280, 136}},
        {{1250, 790, 1356, 826}, {1174, 764, 1280, 800}}, {{-30, -10, 76, 26}, {0, 0, 106, 36}},
        {{-10, 100, 1300, 136}, {0, 100, 1310, 136}},  // wider than the desktop: its left edge wins
    };
    for (const Case& c : cases) EXPECT_EQ(KeptInside(c.window, desktop), c.kept) << c.window.left;
}

TEST(DesktopPlacement, MenusTurnOverAtTheEdges) {
    const DuiLib::RECT desktop{0, 0, 1280, 800};
    struct Case {
        DuiLib::RECT menu;
        DuiLib::RECT placed;
    };
    // A menu turns over by its own size instead of being shifted to the edge. This one is 160 by
    // 240: at 1200, 700 it would pass both far edges, so it goes to 1200 - 160 = 1040 and 700 -
    // 240 = 460. Past the near edges it moves the other way, from -20 to 140.
    const Case cases[] = {
        {{100, 100, 260, 340}, {100, 100, 260, 340}},
        {{1200, 700, 1360, 940}, {1040, 460, 1200, 700}},  // lower right: up and to the left
        {{1200, 100, 1360, 340}, {1040, 100, 1200, 340}},
        {{-20, -5, 140, 235}, {140, 235, 300, 475}},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuFlippedInside(c.menu, desktop), c.placed) << c.menu.left;
}

TEST(FinishedNotice, TextsNameTheBatch) {
    EXPECT_EQ(FinishedTransfersNotice::Summary(1), L"传输完成");
    EXPECT_EQ(FinishedTransfersNotice::Body({L"a.txt"}), L"a.txt");
    EXPECT_EQ(FinishedTransfersNotice::Summary(5), L"5个传输已完成");
    // At most three names are listed; the count after them is that of the whole batch, not of the
    // names left out.
    EXPECT_EQ(FinishedTransfersNotice::Body({L"a", L"b", L"c", L"d", L"e"}), L"a、b、c 等5个文件");
}

}  // namespace
