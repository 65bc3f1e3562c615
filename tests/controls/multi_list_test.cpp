/*
 * Drives a CMultiListUI with simulated mouse, wheel and key input and checks which rows end up
 * selected, which row is current and which notifications were sent. Open builds a window holding a
 * list with one header column and ten rows, and the tests reach rows through points computed from
 * their laid-out positions. Input goes to the window's widget or the list, and results are read
 * from the list and the window's recorder. Table-driven tests open a window per case and close it
 * before the next, so selection and counts start afresh.
 */
#include "controls/UIMultiList.h"
#include "list_test_support.h"

#include <gtest/gtest.h>

using namespace DuiLib;
using listtest::Range;

namespace {

constexpr int kRows = 10;
constexpr int kRowHeight = 20;

class MultiListTest : public ::testing::Test {
protected:
    // A header of 24 pixels and 10 rows of 20 take 224 of the window's 320, which leaves the empty
    // strip below the rows that EmptyArea points into. The layout has to be done before a test
    // asks for a row's position, as RowCentre and EmptyArea read it from the rows.
    void Open(bool multi) {
        window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", 400, 320);
        list = new CMultiListUI;
        list->SetName(L"files");
        list->SetMultiSelect(multi);
        auto* column = new CListHeaderItemUI;
        column->SetText(L"名称");
        column->SetFixedHeight(24);
        list->Add(column);
        for (int i = 0; i < kRows; ++i) {
            auto* row = new CMultiListContainerElementUI;
            row->SetName(L"row" + std::to_wstring(i));
            row->SetFixedHeight(kRowHeight);
            list->Add(row);
        }
        static_cast<CContainerUI*>(window->Find(L"host"))->Add(list);
        window->GetPaintManager().UpdateLayout();
        uitest::Pump();
    }
    // Tests that open several windows close them themselves and set the pointer to null, which
    // keeps this from closing the last one twice.
    void TearDown() override {
        if (window) uitest::CloseWindow(window);
    }
    QWidget* Host() { return window->GetHWND(); }
    QPoint RowCentre(int index) { return uitest::Centre(list->GetItemAt(index)); }
    // A point of the body below the last row.
    QPoint EmptyArea(int x = 100) { return QPoint(x, list->GetItemAt(kRows - 1)->GetPos().bottom + 30); }
    void ClickRow(int index, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Host(), button, modifiers, RowCentre(index));
        uitest::Pump(2);
    }

    uitest::TestWindow* window = nullptr;
    CMultiListUI* list = nullptr;
};

// A step written {2, {}} is a plain left click on row 2.
struct ClickStep {
    int row;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button = Qt::LeftButton;
};

struct ClickCase {
    const char* name;
    bool multi;
    std::vector<ClickStep> steps;
    std::set<int> selected;
    // Kept apart from the selection: ctrl on the one selected row 2 leaves nothing selected while
    // the current row stays 2.
    int current;
    // The sum over all steps. With multi-select, shift and ctrl clicks add nothing but a right
    // press does, so left, ctrl-left, right gives 2; with single select the ctrl click counts too.
    int itemClicks;
};

// After a shift click the current row is the higher end of the range, whichever end was clicked:
// from 7 to 3 it stays 7, from 2 to 5 it becomes 5. Without a current row the range starts at 0,
// so shift on row 3 selects 0 to 3.
TEST_F(MultiListTest, ClicksWithAndWithoutModifiers) {
    const ClickCase cases[] = {
        {"plain click", true, {{2, {}}}, {2}, 2, 1},
        {"shift below the current row", true, {{7, {}}, {3, Qt::ShiftModifier}}, Range(3, 7), 7, 1},
        {"shift above the current row", true, {{2, {}}, {5, Qt::ShiftModifier}}, Range(2, 5), 5, 1},
        {"shift with no current row starts at 0", true, {{3, Qt::ShiftModifier}}, Range(0, 3), 3, 0},
        {"ctrl adds rows", true, {{2, {}}, {4, Qt::ControlModifier}, {6, Qt::ControlModifier}}, {2, 4, 6}, 6, 1},
        {"ctrl on a selected row deselects it", true, {{2, {}}, {2, Qt::ControlModifier}}, {}, 2, 1},
        {"plain click after ctrl leaves one row", true, {{1, {}}, {3, Qt::ControlModifier}, {5, {}}}, {5}, 5, 2},
        {"shift then ctrl extends the range",
         true,
         {{3, Qt::ShiftModifier}, {8, Qt::ControlModifier}},
         {0, 1, 2, 3, 8},
         8,
         0},
        {"single select ignores modifiers", false, {{2, {}}, {4, Qt::ControlModifier}}, {4}, 4, 2},
        // So that a context menu over an unselected row acts on that row.
        {"right press on an unselected row selects it alone",
         true,
         {{2, {}}, {4, Qt::ControlModifier}, {6, {}, Qt::RightButton}},
         {6},
         6,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.multi);
        for (const auto& step : c.steps) ClickRow(step.row, step.modifiers, step.button);
        EXPECT_EQ(listtest::SelectedIndexes(list), c.selected);
        EXPECT_EQ(list->GetCurSel(), c.current);
        EXPECT_EQ(window->recorder.Count(L"itemclick"), c.itemClicks);
        uitest::CloseWindow(window);
        window = nullptr;
    }
}

// The list's "itemclick" handlers tell a click on the row selected alone from a click that selects
// it; the first has to leave the selection untouched until they ran.
TEST_F(MultiListTest, ClickOnTheRowSelectedAloneFindsItStillSelected) {
    Open(true);
    ClickRow(2);
    std::set<int> selectedAtItemClick;
    // Reads the selection while the notification is being handled, since after the click both
    // kinds of click leave one row selected and look the same.
    window->onNotify = [&](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK) selectedAtItemClick = listtest::SelectedIndexes(list);
    };
    const int changesBefore = window->recorder.Count(L"selectchanged");
    ClickRow(2);
    EXPECT_EQ(selectedAtItemClick, std::set<int>{2});
    EXPECT_EQ(window->recorder.Count(L"selectchanged"), changesBefore);
    // Rows 2 and 4 are now both selected. The plain click on 4 clears them, sends "itemclick" and
    // then selects 4, so the handler sees an empty set although the end result is {4}.
    ClickRow(4, Qt::ControlModifier);
    ClickRow(4);
    EXPECT_EQ(selectedAtItemClick, std::set<int>{}) << "a plain click on one of several selected rows starts afresh";
    EXPECT_EQ(listtest::SelectedIndexes(list), std::set<int>{4});
}

TEST_F(MultiListTest, CtrlDeselectSendsSelectChanged) {
    Open(true);
    ClickRow(2);
    const int before = window->recorder.Count(L"selectchanged");
    ClickRow(2, Qt::ControlModifier);
    // Checks that the count grows, not by how much. The single "itemclick" below comes from the
    // first, plain click.
    EXPECT_GT(window->recorder.Count(L"selectchanged"), before);
    EXPECT_EQ(window->recorder.Count(L"itemclick"), 1);
}

// The drag starts 30 pixels below row 9 at x 100, so ending at the centre of row 6 makes it cross
// rows 6 to 9.
TEST_F(MultiListTest, RubberBandSelectsTheRowsItCrosses) {
    struct Case {
        const char* name;
        bool multi;
        int toRow;  // -1: stay on the empty area
        int toX;    // x of the pointer at the end; equal to the start gives a band of no width
        std::set<int> selected;
    };
    const Case cases[] = {
        {"band up to row 6", true, 6, 200, Range(6, 9)},
        {"band of no width", true, 6, 100, {}},
        {"band of no height", true, -1, 300, {}},
        {"no band with single select", false, 6, 200, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.multi);
        // An earlier selection tells the outcomes apart: with multi-select a band without area
        // still clears row 1, while with single select the drag leaves it selected.
        ClickRow(1);
        const QPoint to(c.toX, c.toRow >= 0 ? RowCentre(c.toRow).y() : EmptyArea().y());
        listtest::Drag(Host(), EmptyArea(), to);
        uitest::Pump(2);
        EXPECT_EQ(listtest::SelectedIndexes(list), c.selected);
        uitest::CloseWindow(window);
        window = nullptr;
    }
}

// The sampled point lies inside the band on both axes: x 175 is halfway between 50 and 300, and
// row 8 lies between the end in row 5 and the start below row 9.
TEST_F(MultiListTest, BandIsDrawnWhileDragging) {
    Open(true);
    list->SetAttribute(L"selectrectbkcolor", L"#FFFF0000");
    const QPoint from = EmptyArea(50);
    const QPoint to(300, RowCentre(5).y());
    QTest::mousePress(Host(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Host(), to);
    uitest::Pump(2);
    // Grabbed while the button is still down, because the release removes the band.
    const QImage shot = Host()->grab().toImage();
    const QColor inside = shot.pixelColor(175, RowCentre(8).y());
    // Selected rows are light blue; the band over them is tinted red.
    EXPECT_GT(inside.red(), inside.blue()) << "the band is drawn";
    QTest::mouseRelease(Host(), Qt::LeftButton, {}, to);
    uitest::Pump(2);
    const QColor after = Host()->grab().toImage().pixelColor(175, RowCentre(8).y());
    EXPECT_LT(after.red(), after.blue()) << "no band after the release";
}

TEST_F(MultiListTest, RemovingRowsMovesTheSelection) {
    struct Case {
        const char* name;
        int current;
        int removed;
        // An index from before the removal: row 4 is disabled first and moves up to place 3 when
        // row 3 goes, so the selection falls back to row 2.
        int disable;  // row disabled after the removal (-1: none)
        int expected;
    };
    const Case cases[] = {
        {"the row taking its place", 3, 3, -1, 3},
        {"the new last row", 9, 9, -1, 8},
        {"the row above when the next is disabled", 3, 3, 4, 2},
        {"a row above the current one", 5, 2, -1, 4},
        {"a row below the current one", 5, 7, -1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(true);
        ASSERT_TRUE(list->SelectItem(c.current));
        // Disabling the row that moves up into the removed place.
        if (c.disable >= 0) list->GetItemAt(c.disable)->SetEnabled(false);
        list->RemoveAt(c.removed);
        EXPECT_EQ(list->GetCurSel(), c.expected);
        EXPECT_EQ(listtest::SelectedIndexes(list), std::set<int>{c.expected});
        // A row stores its own index, which has to follow the shift: once row 2 is gone, the
        // former row 3 must answer 2.
        for (int i = 0; i < list->GetCount(); ++i)
            EXPECT_EQ(static_cast<CMultiListContainerElementUI*>(list->GetItemAt(i))->GetIndex(), i);
        uitest::CloseWindow(window);
        window = nullptr;
    }
}

// With row 4 disabled and row 5 hidden, Down from 3 lands on 6 and Up from 6 returns to 3.
// SelectItem refuses both rows and leaves no current row.
TEST_F(MultiListTest, KeysAndSelectItemSkipRowsThatCannotBeSelected) {
    Open(false);
    list->GetItemAt(4)->SetEnabled(false);
    list->GetItemAt(5)->SetVisible(false);
    EXPECT_FALSE(list->SelectItem(4));
    EXPECT_FALSE(list->SelectItem(5));
    EXPECT_EQ(list->GetCurSel(), -1);
    ClickRow(3);
    // The keys are sent to the window's widget, so the list has to hold the focus to receive them.
    list->SetFocus();
    QTest::keyClick(Host(), Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 6);
    QTest::keyClick(Host(), Qt::Key_Up);
    EXPECT_EQ(list->GetCurSel(), 3);
    QTest::keyClick(Host(), Qt::Key_End);
    EXPECT_EQ(list->GetCurSel(), 9);
    QTest::keyClick(Host(), Qt::Key_Home);
    EXPECT_EQ(list->GetCurSel(), 0);
    QTest::keyClick(Host(), Qt::Key_Return);
    EXPECT_EQ(window->recorder.Count(L"itemactivate"), 1);
}

// The ten rows fit in the window, so the list is at its end from the first notch and three notches
// ask three times. Without a node or without a view there is no request.
TEST_F(MultiListTest, WheelAtTheEndAsksForTheNextPage) {
    struct Case {
        const char* name;
        bool withNode;
        bool withView;
        int reopens;
    };
    const Case cases[] = {
        {"every notch at the end", true, true, 3},
        {"no tree node", false, true, 0},
        {"no drive view", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(true);
        // The list is given the addresses of these two locals, so the window is closed inside the
        // loop, before they go out of scope.
        CTreeNodeUI node;
        listtest::FakeView view;
        if (c.withNode) list->SetTreeNode(&node);
        if (c.withView) list->SetNetDisk(&view);
        for (int i = 0; i < 3; ++i) listtest::Wheel(list, true);
        EXPECT_EQ(view.loadMoreCalls, c.reopens);
        uitest::CloseWindow(window);
        window = nullptr;
    }
}

TEST_F(MultiListTest, HeaderAttributeHidesOnlyForHidden) {
    Open(true);
    for (const wchar_t* value : {L"false", L"true", L""}) {
        list->SetAttribute(L"header", value);
        // The length tells the values apart in a failure message: 5 for "false", 4 for "true", 0
        // for the empty string.
        EXPECT_TRUE(list->GetHeader()->IsVisible()) << std::wstring(value).size();
    }
    list->SetAttribute(L"header", L"hidden");
    EXPECT_FALSE(list->GetHeader()->IsVisible());
    // The cast matters: the interface's part of the object may lie at another address than the
    // list itself, and that address is the one expected back.
    EXPECT_EQ(list->GetInterface(L"IMultiListOwner"), static_cast<IMultiListUI*>(list));
    EXPECT_STREQ(list->GetClass(), L"MultiListUI");
}

}  // namespace
