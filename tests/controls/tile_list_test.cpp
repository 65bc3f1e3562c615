/*
 * Checks the tile layout, selection and paging of a CTileListUI through simulated input. Open
 * builds a window of a chosen width with a number of tiles, and the expected columns, cells and
 * tile positions follow from that width and the item size. Clicks, drags, keys and wheel notches
 * are then sent, and the tests read the selection, the current tile and the recorded
 * notifications. Table-driven tests open and close a window per case.
 */
#include "controls/UITileList.h"
#include "list_test_support.h"

#include <gtest/gtest.h>

using namespace DuiLib;
using listtest::Range;

namespace {

class TileListTest : public ::testing::Test {
protected:
    void Open(int width, int tiles, bool multi = true, const wchar_t* itemSize = nullptr) {
        window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", width, 600);
        list = new CTileListUI;
        list->SetMultiSelect(multi);
        // Has to come before the loop: a tile takes the item size in force when it is added, so a
        // later value would not reach these tiles.
        if (itemSize) list->SetAttribute(L"itemsize", itemSize);
        for (int i = 0; i < tiles; ++i) list->Add(new CTileListContainerElementUI);
        static_cast<CContainerUI*>(window->Find(L"host"))->Add(list);
        Layout();
    }
    void Layout() {
        window->GetPaintManager().UpdateLayout();
        uitest::Pump();
    }
    void TearDown() override { Close(); }
    // May be called repeatedly: the pointer is cleared, so TearDown does nothing after a test that
    // closed its own window.
    void Close() {
        if (window) uitest::CloseWindow(window);
        window = nullptr;
    }
    void ClickTile(int index, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->GetHWND(), button, modifiers, uitest::Centre(list->GetItemAt(index)));
        uitest::Pump(2);
    }
    auto* Body() { return static_cast<CTileListBodyUI*>(list->GetList()); }

    uitest::TestWindow* window = nullptr;
    CTileListUI* list = nullptr;
};

// The column count is the width divided by the item width, at least 1, and a cell gets an equal
// share of the width, both truncated: 450 / 100 gives 4 columns of 450 / 4 = 112. At 99 a single
// column remains, as wide as the window.
TEST_F(TileListTest, ColumnsFollowTheWidth) {
    struct Case {
        int width;
        const wchar_t* itemSize;
        int columns;
        int cellWidth;
    };
    const Case cases[] = {
        {450, L"100,100", 4, 112},
        {99, L"100,100", 1, 99},
        {400, L"100,100", 4, 100},
        {250, L"120,90", 2, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Open(c.width, 3, true, c.itemSize);
        EXPECT_EQ(Body()->GetColumns(), c.columns);
        // Refers to the tile's own rectangle, so it has to be read before the window is closed.
        const RECT& second = list->GetItemAt(1)->GetPos();
        const int tileWidth = second.Width();
        // With cells of 112 and tiles of 100 the second tile starts at 112 + (112 - 100) / 2 =
        // 118. With one column there is no neighbour, so the test checks that the second tile lies
        // below the first.
        if (c.columns > 1) {
            // Each tile is centred in its cell.
            EXPECT_EQ(second.left, c.cellWidth + (c.cellWidth - tileWidth) / 2);
            EXPECT_EQ(second.top, list->GetItemAt(0)->GetPos().top);
        } else {
            EXPECT_GT(second.top, list->GetItemAt(0)->GetPos().bottom - 1);
        }
        Close();
    }
}

// The first tile, added before the attribute was set, keeps the default size of 100x100 even after
// a new layout.
TEST_F(TileListTest, ItemSizeAppliesToTilesAddedAfterIt) {
    Open(450, 1);
    list->SetAttribute(L"itemsize", L"120,90");
    list->Add(new CTileListContainerElementUI);
    Layout();
    EXPECT_EQ(list->GetItemAt(0)->GetPos().Width(), 100);
    EXPECT_EQ(list->GetItemAt(0)->GetPos().Height(), 100);
    EXPECT_EQ(list->GetItemAt(1)->GetPos().Width(), 120);
    EXPECT_EQ(list->GetItemAt(1)->GetPos().Height(), 90);
}

// A right press alone drops the earlier selection and takes the tile under it, but with ctrl it
// adds the tile, giving {0, 1, 3}.
TEST_F(TileListTest, SelectionByMouse) {
    struct Step {
        int tile;
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButton button;
    };
    struct Case {
        const char* name;
        bool multi;
        std::vector<Step> steps;
        std::set<int> selected;
        // The single-select case expects 0 over both clicks, so moving the selection from tile 1
        // to tile 2 sends no "selectchanged".
        int selectChanged;  // -1: not checked
    };
    const Case cases[] = {
        {"shift from the current tile",
         true,
         {{5, {}, Qt::LeftButton}, {2, Qt::ShiftModifier, Qt::LeftButton}},
         Range(2, 5),
         -1},
        {"right press on an unselected tile",
         true,
         {{0, {}, Qt::LeftButton}, {1, Qt::ControlModifier, Qt::LeftButton}, {3, {}, Qt::RightButton}},
         {3},
         -1},
        {"right press with ctrl toggles",
         true,
         {{0, {}, Qt::LeftButton}, {1, Qt::ControlModifier, Qt::LeftButton}, {3, Qt::ControlModifier, Qt::RightButton}},
         {0, 1, 3},
         -1},
        {"single select deselects quietly", false, {{1, {}, Qt::LeftButton}, {2, {}, Qt::LeftButton}}, {2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(450, 8, c.multi);
        for (const auto& step : c.steps) ClickTile(step.tile, step.modifiers, step.button);
        EXPECT_EQ(listtest::SelectedIndexes(list), c.selected);
        if (c.selectChanged >= 0) {
            EXPECT_EQ(window->recorder.Count(L"selectchanged"), c.selectChanged);
        }
        Close();
    }
}

// The band runs from x 420 below the tiles up to the centre of tile 2, near x 280. Tile 3 lies in
// its way, while tiles 4 and 5 fill the first two columns of the second row, left of the band.
TEST_F(TileListTest, BandOverTheEmptyAreaSelectsTiles) {
    Open(450, 6);  // two rows: 4 tiles, then 2
    const RECT& last = list->GetItemAt(5)->GetPos();
    const QPoint from(420, last.bottom + 40);
    const QPoint to(uitest::Centre(list->GetItemAt(2)).x(), uitest::Centre(list->GetItemAt(2)).y());
    listtest::Drag(window->GetHWND(), from, to);
    uitest::Pump(2);
    EXPECT_EQ(listtest::SelectedIndexes(list), (std::set<int>{2, 3}));
}

// With 4 tiles in a row, Down from tile 1 goes to tile 2, not to tile 5 underneath it. Two steps
// up then lead to tile 0.
TEST_F(TileListTest, UpAndDownMoveByIndex) {
    Open(450, 8, false);
    ClickTile(1);
    list->SetFocus();
    QTest::keyClick(window->GetHWND(), Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 2);
    QTest::keyClick(window->GetHWND(), Qt::Key_Up);
    QTest::keyClick(window->GetHWND(), Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), 0);
}

TEST_F(TileListTest, WheelAtTheEndPagesOnlyWhileTheFolderHasMore) {
    struct Case {
        const char* name;
        bool morePages;
        int requests;
    };
    const Case cases[] = {
        {"more entries on the service", true, 3},
        {"fully loaded or not known yet", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(450, 4);
        // The list gets the addresses of both locals, which therefore have to outlast the window;
        // Close runs while they are still in scope.
        CTreeNodeUI node;
        listtest::FakeView view;
        view.morePages = c.morePages;
        list->SetTreeNode(&node);
        list->SetNetDisk(&view);
        // Four tiles fill one row of a window 600 high, so there is nothing to scroll and all
        // three notches happen at the end.
        for (int i = 0; i < 3; ++i) listtest::Wheel(list, true);
        EXPECT_EQ(view.loadMoreCalls, c.requests);
        Close();
    }
}

}  // namespace
