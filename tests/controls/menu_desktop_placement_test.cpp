// A menu opened at a point stays on the desktop: it flips to the other side of the point at the
// right and bottom edges, and moves back in by its size past the left and top edges.
#include "controls/MenuPlacement.h"

#include <gtest/gtest.h>

namespace {

using DuiLib::RECT;

constexpr RECT kDesktop{0, 0, 1280, 800};
constexpr int kWidth = 160;
constexpr int kHeight = 240;

RECT MenuAt(int x, int y) { return {x, y, x + kWidth, y + kHeight}; }

struct EdgeCase {
    const char* where;
    RECT opened;
    RECT expected;
};

class MenuNearEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MenuNearEdges, EndsOnTheDesktop) {
    const RECT placed = DuiLib::KeepMenuOnDesktop(GetParam().opened, kDesktop);
    EXPECT_EQ(placed, GetParam().expected) << GetParam().where;
    EXPECT_GE(placed.left, kDesktop.left);
    EXPECT_GE(placed.top, kDesktop.top);
    EXPECT_LE(placed.right, kDesktop.right);
    EXPECT_LE(placed.bottom, kDesktop.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MenuNearEdges,
    ::testing::Values(EdgeCase{"inside", MenuAt(100, 100), MenuAt(100, 100)},
                      EdgeCase{"exactly fits the corner", MenuAt(1120, 560), MenuAt(1120, 560)},
                      EdgeCase{"right edge", MenuAt(1200, 100), MenuAt(1200 - kWidth, 100)},
                      EdgeCase{"bottom edge", MenuAt(100, 700), MenuAt(100, 700 - kHeight)},
                      EdgeCase{"bottom-right corner", MenuAt(1279, 799), MenuAt(1279 - kWidth, 799 - kHeight)},
                      EdgeCase{"left of the desktop", MenuAt(-20, 100), MenuAt(-20 + kWidth, 100)},
                      EdgeCase{"above the desktop", MenuAt(100, -30), MenuAt(100, -30 + kHeight)},
                      EdgeCase{"top-left outside", MenuAt(-5, -5), MenuAt(-5 + kWidth, -5 + kHeight)}));

// A context menu moves up and left by exactly what passes the main window, never down or right.
constexpr RECT kMainWindow{200, 100, 1000, 700};

class MenuInsideWindow : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MenuInsideWindow, MovesBackByItsOverflow) {
    EXPECT_EQ(DuiLib::KeepMenuInsideWindow(GetParam().opened, kMainWindow), GetParam().expected) << GetParam().where;
}

INSTANTIATE_TEST_SUITE_P(Overflow, MenuInsideWindow,
                         ::testing::Values(EdgeCase{"inside", MenuAt(300, 200), MenuAt(300, 200)},
                                           EdgeCase{"exactly fits the corner", MenuAt(840, 460), MenuAt(840, 460)},
                                           EdgeCase{"past the bottom", MenuAt(300, 500), MenuAt(300, 460)},
                                           EdgeCase{"past the right", MenuAt(900, 200), MenuAt(840, 200)},
                                           EdgeCase{"past both", MenuAt(990, 690), MenuAt(840, 460)},
                                           EdgeCase{"left of and above the window", MenuAt(150, 50), MenuAt(150, 50)}));

}  // namespace
