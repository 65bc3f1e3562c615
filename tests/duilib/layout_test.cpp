// Layout arithmetic of the containers, without a window.
#include "ui_test_support.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

// Builds skin text into a manager of the given client size and lays it out.
struct Laid {
    // Pos looks controls up through this manager, so it has to live as long as positions are read;
    // each test keeps its Laid on the stack until the last check.
    CPaintManagerUI pm;
    CControlUI* root = nullptr;
    // The order matters: the tree is attached and the client size set before UpdateLayout, because
    // the rectangles the tests expect are worked out from that size.
    Laid(const std::wstring& xml, int width, int height) {
        uitest::App();
        CDialogBuilder builder;
        root = builder.Create(xml, {}, nullptr, &pm);
        pm.AttachDialog(root);
        pm.SetClientSize({width, height});
        pm.UpdateLayout();
    }
    // The name must exist in the skin, since the lookup result is dereferenced at once.
    RECT Pos(const wchar_t* name) { return pm.FindControl(name)->GetPos(); }
};

}  // namespace

// Fixed heights, insets and gaps are taken from the parent's height first, and the stretching
// children share what is left. In the inset row 200 - 5 - 5 leaves 190, two gaps of 10 leave 170,
// and the fixed 30 and 20 leave 120, so b runs from 45 to 165.
TEST(Layout, VerticalSharesFreeSpaceAfterFixedSizes) {
    struct Case {
        const wchar_t* xml;
        // Limits are settled before the rest is shared. With a held at 50, b and c split 150 into
        // 75 each. With a raised to its minimum of 150 and c fixed at 10, b gets 40 and not the
        // even 95. A height of 0 counts as stretching.
        RECT a, b, c;
    } cases[] = {
        // fixed + two stretching children share the rest evenly
        {L"<VerticalLayout><Control name='a' height='40'/><Control name='b'/><Control name='c'/></VerticalLayout>",
         {0, 0, 200, 40},
         {0, 40, 200, 120},
         {0, 120, 200, 200}},
        // inset and child padding come off the free space
        {L"<VerticalLayout inset='10,5,10,5' childpadding='10'><Control name='a' height='30'/><Control name='b'/>"
         L"<Control name='c' height='20'/></VerticalLayout>",
         {10, 5, 190, 35},
         {10, 45, 190, 165},
         {10, 175, 190, 195}},
        // a stretching child held by its max leaves the rest to the other
        {L"<VerticalLayout><Control name='a' maxheight='50'/><Control name='b'/><Control name='c' height='0'/>"
         L"</VerticalLayout>",
         {0, 0, 200, 50},
         {0, 50, 200, 125},
         {0, 125, 200, 200}},
        // min height wins over a smaller share; fixed width keeps its width
        {L"<VerticalLayout><Control name='a' minheight='150'/><Control name='b'/><Control name='c' width='60' "
         L"height='10'/></VerticalLayout>",
         {0, 0, 200, 150},
         {0, 150, 200, 190},
         {0, 190, 60, 200}},
        // padding of a child: margins around it
        {L"<VerticalLayout><Control name='a' height='20' padding='4,6,8,2'/><Control name='b' height='10'/>"
         L"<Control name='c'/></VerticalLayout>",
         {4, 6, 192, 26},
         {0, 28, 200, 38},
         {0, 38, 200, 200}},
    };
    for (const auto& c : cases) {
        Laid laid(c.xml, 200, 200);
        EXPECT_EQ(laid.Pos(L"a"), c.a);
        EXPECT_EQ(laid.Pos(L"b"), c.b);
        EXPECT_EQ(laid.Pos(L"c"), c.c);
    }
}

TEST(Layout, HorizontalMirrorsVertical) {
    Laid laid(
        L"<HorizontalLayout inset='2,2,2,2' childpadding='4'><Control name='a' width='50'/><Control name='b'/>"
        L"<Control name='c' width='30' height='10' minwidth='40'/></HorizontalLayout>",
        300, 100);
    // The cross axis fills the inset height, 2 to 98, unless a child has a height of its own.
    EXPECT_EQ(laid.Pos(L"a"), (RECT{2, 2, 52, 98}));
    // 300 less insets of 4 and gaps of 8 is 288; taking 50 for a and 40 for c leaves b 198, from
    // 56 to 254.
    EXPECT_EQ(laid.Pos(L"b"), (RECT{56, 2, 254, 98}));
    // The minimum of 40 overrides the width of 30, while the height of 10 ends c at 12.
    EXPECT_EQ(laid.Pos(L"c"), (RECT{258, 2, 298, 12}));
}

TEST(Layout, RoundingRemainderGoesToTheLastSharer) {
    Laid laid(L"<HorizontalLayout><Control name='a'/><Control name='b'/><Control name='c'/></HorizontalLayout>", 100,
              10);
    // 100 / 3 rounds down to 33, and the last child takes 34, so the row ends exactly at the
    // parent's edge.
    EXPECT_EQ(laid.Pos(L"a").Width(), 33);
    EXPECT_EQ(laid.Pos(L"b").Width(), 33);
    EXPECT_EQ(laid.Pos(L"c"), (RECT{66, 0, 100, 10}));
}

TEST(Layout, HiddenChildrenTakeNoRoom) {
    Laid laid(
        L"<VerticalLayout><Control name='a' height='30' visible='false'/><Control name='b' height='20'/>"
        L"<Control name='c'/></VerticalLayout>",
        100, 100);
    // The height of 30 on the hidden child is not reserved, so b starts at 0.
    EXPECT_EQ(laid.Pos(L"b"), (RECT{0, 0, 100, 20}));
    EXPECT_EQ(laid.Pos(L"c"), (RECT{0, 20, 100, 100}));
}

TEST(Layout, FloatUsesPosAndFollowsRelativeGrowth) {
    Laid laid(
        L"<VerticalLayout name='root'><Control name='a' height='40'/>"
        L"<Control name='b' float='true' pos='17,12,0,0' width='16' height='16'/>"
        L"<Control name='c' float='true' pos='10,10,60,30' relativepos='100,50,0,0'/></VerticalLayout>",
        200, 100);
    // Floating children stay out of the flow: a keeps the full width as if b and c were absent.
    EXPECT_EQ(laid.Pos(L"a"), (RECT{0, 0, 200, 40}));
    // The right and bottom of pos are zero here, so the size comes from width and height: 17 + 16
    // = 33 and 12 + 16 = 28.
    EXPECT_EQ(laid.Pos(L"b"), (RECT{17, 12, 33, 28}));
    EXPECT_EQ(laid.Pos(L"c"), (RECT{10, 10, 60, 30}));
    // The parent grows by 100 x 40: c moves all of the width and half of the height.
    laid.pm.SetClientSize({300, 140});
    laid.pm.UpdateLayout();
    // relativepos is a percentage of the growth: 100% of 100 moves c from 10 to 110, and 50% of 40
    // moves it from 10 to 30. Its 50 x 20 size stays.
    EXPECT_EQ(laid.Pos(L"c"), (RECT{110, 30, 160, 50}));
    EXPECT_EQ(laid.Pos(L"b"), (RECT{17, 12, 33, 28}));
}

TEST(Layout, TabShowsOnlyTheSelectedPage) {
    Laid laid(L"<TabLayout name='tab'><Control name='a'/><Control name='b'/><Control name='c'/></TabLayout>", 50, 50);
    auto* tab = static_cast<CTabLayoutUI*>(laid.pm.FindControl(L"tab"));
    // The first page is selected without any call to SelectItem.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(laid.pm.FindControl(L"a")->IsVisible());
    EXPECT_FALSE(laid.pm.FindControl(L"b")->IsVisible());
    EXPECT_TRUE(tab->SelectItem(2));
    laid.pm.UpdateLayout();
    EXPECT_FALSE(laid.pm.FindControl(L"a")->IsVisible());
    EXPECT_TRUE(laid.pm.FindControl(L"c")->IsVisible());
    EXPECT_EQ(laid.Pos(L"c"), (RECT{0, 0, 50, 50}));
    // An index past the last page is refused and leaves the selection as it was.
    EXPECT_FALSE(tab->SelectItem(3));
    EXPECT_EQ(tab->GetCurSel(), 2);
}

TEST(Layout, ScrollBarAppearsWhenContentOverflows) {
    std::wstring rows;
    for (int i = 0; i < 10; ++i) rows += L"<Control name='r" + std::to_wstring(i) + L"' height='30'/>";
    Laid laid(L"<VerticalLayout name='box' vscrollbar='true'>" + rows + L"</VerticalLayout>", 100, 100);
    auto* box = static_cast<CContainerUI*>(laid.pm.FindControl(L"box"));
    // Ten rows of 30 make 300, and the view shows 100, so 200 is left to scroll.
    EXPECT_EQ(box->GetScrollRange().cy, 200);
    int bar = box->GetVerticalScrollBar()->GetThickness();
    EXPECT_EQ(laid.Pos(L"r0"), (RECT{0, 0, 100 - bar, 30}));
    box->SetScrollPos({0, 45});
    // SetScrollPos moves the children at once; no UpdateLayout is needed before reading positions.
    EXPECT_EQ(laid.Pos(L"r0").top, -45);
    EXPECT_EQ(laid.Pos(L"r9").bottom, 255);
    // A position past the end is held at the range of 200, which puts the bottom of the last row
    // at 300 - 200 = 100, the lower edge of the view.
    box->SetScrollPos({0, 1000});
    EXPECT_EQ(box->GetScrollPos().cy, 200);
    EXPECT_EQ(laid.Pos(L"r9").bottom, 100);
    // Content that fits needs no bar and no scrolling.
    Laid fits(L"<VerticalLayout name='box' vscrollbar='true'><Control name='r0' height='30'/></VerticalLayout>", 100,
              100);
    auto* small = static_cast<CContainerUI*>(fits.pm.FindControl(L"box"));
    EXPECT_EQ(small->GetScrollRange().cy, 0);
    EXPECT_EQ(fits.Pos(L"r0"), (RECT{0, 0, 100, 30}));
}

TEST(Layout, LabelAutoWidthMeasuresItsText) {
    Laid laid(
        L"<HorizontalLayout><Label name='a' autocalcwidth='true' text='网盘空间' textpadding='4,0,4,0'/>"
        L"<Control name='b'/></HorizontalLayout>",
        300, 30);
    // The exact width depends on the installed font, so it is only held between 40 and 72.
    int width = laid.Pos(L"a").Width();
    EXPECT_GT(width, 4 * 10);  // four CJK characters of a 13 px font plus padding
    EXPECT_LT(width, 4 * 16 + 8);
    EXPECT_EQ(laid.Pos(L"b").left, width);
}
