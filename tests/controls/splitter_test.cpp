/*
 * Builds small layouts holding a CSplitterUI from XML and drags the bar with simulated mouse
 * input. Build puts the layout into the host and returns the bar, DragBar moves it, and the tests
 * compare the fixed sizes and positions of the controls on both sides. Positions are valid after
 * Settle, which Build and DragBar both end with.
 */
#include "controls/MainBuilderCallback.h"
#include "controls/UISplitter.h"
#include "duilib/ui_test_support.h"
#include "list_test_support.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override { window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", 500, 400); }
    void TearDown() override { uitest::CloseWindow(window); }

    // The callback is what lets the builder create the Splitter tag. The bar is looked up by name
    // and cast unchecked, so the description has to call its splitter "bar".
    CSplitterUI* Build(const std::wstring& xml) {
        CDialogBuilder builder;
        CMainBuilderCallback callback;
        CControlUI* built = builder.Create(xml, {}, &callback, &window->GetPaintManager());
        if (built) static_cast<CContainerUI*>(window->Find(L"host"))->Add(built);
        Settle();
        return static_cast<CSplitterUI*>(window->Find(L"bar"));
    }
    void Settle() {
        uitest::Pump();
        window->GetPaintManager().UpdateLayout();
    }
    // Drags the bar by its centre with the real mouse.
    void DragBar(CControlUI* bar, QPoint by) {
        const QPoint from = uitest::Centre(bar);
        listtest::Drag(window->GetHWND(), from, from + by);
        Settle();
    }
    // Refers to the control's own rectangle, so it follows later layouts; the name has to exist in
    // the window.
    const RECT& Pos(const wchar_t* name) { return window->Find(name)->GetPos(); }

    uitest::TestWindow* window = nullptr;
};

// In the 500 pixel window "one" takes 200, the bar 6 and "two" the remaining 294. Without a type
// attribute the bar is vertical and moves sideways.
const wchar_t* const kSideBySide =
    L"<HorizontalLayout name='row'><Container name='one' width='200'/>"
    L"<Splitter name='bar' width='6' controlname1='one' controlname2='two'/><Container name='two'/></HorizontalLayout>";

TEST_F(SplitterTest, BuiltFromTheSkinTagWithItsAttributes) {
    CSplitterUI* bar = Build(L"<HorizontalLayout><Splitter name='bar' type='H' width='6'/></HorizontalLayout>");
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->GetClass(), L"SplitterUI");
    EXPECT_EQ(bar->GetInterface(L"Splitter"), bar);
    EXPECT_FALSE(bar->IsVertical());
    EXPECT_EQ(bar->GetFixedWidth(), 6) << "attributes also reach the toolkit";
}

// Dragging by 40 turns the width of "one" from 200 into 240. The bar then starts at 240 and "two"
// right after it, at 240 + 6.
TEST_F(SplitterTest, VerticalBarResizesTheFirstControl) {
    CSplitterUI* bar = Build(kSideBySide);
    DragBar(bar, {40, 0});
    EXPECT_EQ(window->Find(L"one")->GetFixedWidth(), 240);
    EXPECT_EQ(bar->GetPos().left, 240);
    EXPECT_EQ(Pos(L"two").left, 246);
    EXPECT_FALSE(bar->IsDragging());
}

// The bar stops 10 pixels short of either edge of its parent: at left 10, and at right 500 - 10 =
// 490. The second drag starts from where the first one left the bar.
TEST_F(SplitterTest, BarKeepsItsDistanceFromTheParentEdges) {
    CSplitterUI* bar = Build(kSideBySide);
    DragBar(bar, {-400, 0});
    EXPECT_EQ(bar->GetPos().left, 10);
    EXPECT_EQ(window->Find(L"one")->GetFixedWidth(), 10);
    DragBar(bar, {1000, 0});
    EXPECT_EQ(bar->GetPos().right, 490);
}

// Moving left by 50 widens "two" from 200 to 250. The fixed width of "one" must stay 0, so that it
// keeps filling what is left, 500 - 250 - 6 = 244 pixels, up to the bar.
TEST_F(SplitterTest, FixedControlTwoTakesTheSize) {
    CSplitterUI* bar = Build(
        L"<HorizontalLayout name='row'><Container name='one'/>"
        L"<Splitter name='bar' width='6' controlname1='one' controlname2='two' fixedcontrol='2'/>"
        L"<Container name='two' width='200'/></HorizontalLayout>");
    DragBar(bar, {-50, 0});
    EXPECT_EQ(window->Find(L"two")->GetFixedWidth(), 250);
    EXPECT_EQ(window->Find(L"one")->GetFixedWidth(), 0);
    EXPECT_EQ(Pos(L"one").right, bar->GetPos().left);
}

// The type is accepted in lower case here and in upper case above. The same 10 pixel limit
// applies, measured from the bottom of the column.
TEST_F(SplitterTest, HorizontalBarResizesHeights) {
    CSplitterUI* bar = Build(
        L"<VerticalLayout name='column'><Container name='one' height='100'/>"
        L"<Splitter name='bar' type='h' height='6' controlname1='one' controlname2='two'/><Container name='two'/>"
        L"</VerticalLayout>");
    DragBar(bar, {0, 30});
    EXPECT_EQ(window->Find(L"one")->GetFixedHeight(), 130);
    EXPECT_EQ(Pos(L"two").top, bar->GetPos().bottom);
    DragBar(bar, {0, 1000});
    EXPECT_EQ(bar->GetPos().bottom, Pos(L"column").bottom - 10);
}

}  // namespace
