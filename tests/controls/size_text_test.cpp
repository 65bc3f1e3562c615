/*
 * Checks the text that SizeText gives for byte counts around the unit limits, one table row per
 * test.
 */
#include "controls/SizeText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct SizeCase {
    std::uint64_t bytes;
    const wchar_t* text;
};

class SizeTextTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTextTable, ShowsTheUnitAboveItsStrictThreshold) {
    EXPECT_EQ(DuiLib::SizeText(GetParam().bytes), GetParam().text);
}

// A unit starts above its limit, so exactly 1048576 bytes is still "1024 KB". KB are whole and
// rounded down, as 2047 shows, except that a single byte counts as 1 KB; larger units have two
// decimals. The largest value rounds to 2^64 / 2^40 = 16777216 TB.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeTextTable,
                         ::testing::Values(SizeCase{0, L"0 KB"}, SizeCase{1, L"1 KB"}, SizeCase{1024, L"1 KB"},
                                           SizeCase{1025, L"1 KB"}, SizeCase{1536, L"1 KB"}, SizeCase{2047, L"1 KB"},
                                           SizeCase{1048576, L"1024 KB"}, SizeCase{1572864, L"1.50 MB"},
                                           SizeCase{1ull << 30, L"1024.00 MB"},
                                           SizeCase{(1ull << 30) + (1ull << 29), L"1.50 GB"},
                                           SizeCase{1ull << 40, L"1024.00 GB"}, SizeCase{3ull << 40, L"3.00 TB"},
                                           SizeCase{UINT64_MAX, L"16777216.00 TB"}));

}  // namespace
