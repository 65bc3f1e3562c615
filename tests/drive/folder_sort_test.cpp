/*
 * Checks how a drive listing is ordered and how the column headers show that order. The table
 * cases each build a fresh list of two folders and four files, sort it in place with SortItems and
 * compare only the resulting names. The other tests call the header functions directly: which
 * order a click on a column leads to, and the header markup with and without its order image.
 */
#include "drive/DiskViewState.h"
#include "drive/FolderSort.h"

#include "item_support.h"

#include <gtest/gtest.h>

namespace {

using drivetest::File;
using drivetest::Folder;

// The dates are written so that text order and date order disagree: "2024-2-3 4:05" has no zero
// padding, so as text it comes after "2024-10-01" although the day is earlier. "broken" has an
// empty type and a modified text that is no date, and it ends up last in both orders of that
// column.
std::vector<std::shared_ptr<TMYFILEINFO>> Mixed() {
    return {File(L"b.txt", L"txt", 300, L"2023-12-31 23:59"), Folder(L"Zeta", L"2024-01-01 00:00"),
            File(L"a.png", L"png", 5000, L"2024-2-3 4:05"),   Folder(L"Alpha", L"2024-10-01 09:00"),
            File(L"C.doc", L"doc", 20, L"2024-09-30 12:00"),  File(L"broken", L"", 7, L"unknown")};
}

std::vector<std::wstring> Names(const std::vector<std::shared_ptr<TMYFILEINFO>>& items) {
    std::vector<std::wstring> names;
    for (const auto& item : items) names.push_back(item->name);
    return names;
}

struct SortCase {
    int column;
    int order;
    std::vector<std::wstring> names;
};

class SortTable : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTable, OrdersTheChildren) {
    auto items = Mixed();
    SortItems(items, GetParam().column, GetParam().order);
    EXPECT_EQ(Names(items), GetParam().names);
}

// The two folders tie on size (0) and on type ("directory"), and Zeta stays ahead of Alpha in both
// directions, as in Mixed(). Equal items must therefore keep their incoming order, so descending
// cannot be a plain reversal of ascending.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortTable,
    ::testing::Values(
        // Folders first, each group by name (ordinal: upper case before lower case).
        SortCase{kColumnName, kSortAscending, {L"Alpha", L"Zeta", L"C.doc", L"a.png", L"b.txt", L"broken"}},
        SortCase{kColumnName, kSortDescending, {L"broken", L"b.txt", L"a.png", L"C.doc", L"Zeta", L"Alpha"}},
        // Ascending compares the text ("2024-2-3" after "2024-10-01"); descending the date, newest first.
        SortCase{kColumnModified, kSortAscending, {L"b.txt", L"Zeta", L"C.doc", L"Alpha", L"a.png", L"broken"}},
        SortCase{kColumnModified, kSortDescending, {L"Alpha", L"C.doc", L"a.png", L"Zeta", L"b.txt", L"broken"}},
        SortCase{kColumnType, kSortAscending, {L"broken", L"Zeta", L"Alpha", L"C.doc", L"a.png", L"b.txt"}},
        SortCase{kColumnType, kSortDescending, {L"b.txt", L"a.png", L"C.doc", L"Zeta", L"Alpha", L"broken"}},
        SortCase{kColumnSize, kSortAscending, {L"Zeta", L"Alpha", L"broken", L"C.doc", L"b.txt", L"a.png"}},
        SortCase{kColumnSize, kSortDescending, {L"a.png", L"b.txt", L"C.doc", L"broken", L"Zeta", L"Alpha"}}));

TEST(SortOrder, TurnsOnTheSortedColumnAndStartsAscendingElsewhere) {
    struct Case {
        int clicked, column, order, next;
    };
    // Only a click on the column that is already sorted flips the direction. In the last case
    // column 1 is clicked while column 0 is descending, and the old direction is not carried over.
    for (const Case c : {Case{0, kSortNone, kSortNone, kSortAscending}, Case{0, 0, kSortAscending, kSortDescending},
                         Case{0, 0, kSortDescending, kSortAscending}, Case{1, 0, kSortAscending, kSortAscending},
                         Case{1, 0, kSortDescending, kSortAscending}})
        EXPECT_EQ(NextSortOrder(c.clicked, c.column, c.order), c.next)
            << c.clicked << " " << c.column << " " << c.order;
}

TEST(SortOrder, HeaderTextsCarryTheMark) {
    EXPECT_EQ(PlainHeaderText(kColumnName), L"<f 0>文件名</f><x 10>");
    EXPECT_EQ(PlainHeaderText(kColumnModified), L"<f 0>最后修改时间</f><x 10>");
    EXPECT_EQ(PlainHeaderText(kColumnType), L"<f 0>类型</f><x 10>");
    EXPECT_EQ(PlainHeaderText(kColumnSize), L"<f 0>大小</f><x 10>");
    // The index after the last column gives an empty text.
    EXPECT_EQ(PlainHeaderText(4), L"");
    EXPECT_EQ(SortedHeaderText(L"<f 0>大小</f><x 10>", kSortAscending), L"<f 0>大小</f><x 10><i order_up.png>");
    EXPECT_EQ(SortedHeaderText(L"<f 0>大小</f><x 10>", kSortDescending), L"<f 0>大小</f><x 10><i order_down.png>");
}

}  // namespace
