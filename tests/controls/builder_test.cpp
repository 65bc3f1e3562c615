/*
 * Builds the two list controls from skin XML and checks which attributes and children end up in
 * the finished control. The fixture opens a window with an empty host layout; a test passes its
 * XML to Build, which creates the control, hangs it in the host and lays the window out. The
 * expectations read positions and column widths, so they depend on that layout pass having run.
 */
#include "controls/MainBuilderCallback.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "duilib/ui_test_support.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", 500, 400); }
    void TearDown() override { uitest::CloseWindow(window); }
    CControlUI* Build(const std::wstring& xml) {
        CDialogBuilder builder;
        CMainBuilderCallback callback;
        CControlUI* built = builder.Create(xml, {}, &callback, &window->GetPaintManager());
        // A failed build returns null and adds nothing to the host, so the caller's null check is
        // what reports bad XML.
        if (built) static_cast<CContainerUI*>(window->Find(L"host"))->Add(built);
        window->GetPaintManager().UpdateLayout();
        return built;
    }
    uitest::TestWindow* window = nullptr;
};

TEST_F(BuilderTest, MultiListFromSkin) {
    auto* list = static_cast<CMultiListUI*>(Build(
        L"<MultiList name='TreeFileList' multiselect='true' header='false' itemselectedbkcolor='#FF112233' "
        L"selectrectbkcolor='#80FF0000' itemlinecolor='#FFEEEEEE'>"
        L"<ListHeader height='24'><ListHeaderItem text='名称' width='200'/><ListHeaderItem text='大小' width='80'/>"
        L"</ListHeader>"
        L"<MultiListContainerElement height='30'/><MultiListContainerElement height='30' selected='false'/>"
        L"<MultiListContainerElement height='30'/></MultiList>"));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetClass(), L"MultiListUI");
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetHeader()->GetCount(), 2);
    EXPECT_TRUE(list->IsMultiSelect());
    // The skin says header='false', yet the header is expected to stay visible.
    EXPECT_TRUE(list->GetHeader()->IsVisible());
    EXPECT_EQ(list->GetListInfo()->nColumns, 2);
    // Index 1 is the second header item, which the skin gives width='80'.
    EXPECT_EQ(list->GetListInfo()->rcColumn[1].Width(), 80);
    EXPECT_EQ(list->GetListInfo()->dwSelectedBkColor, 0xFF112233u);
    EXPECT_EQ(list->GetSelectRectColor(), 0x80FF0000u);
    // "selected" selects whatever its value says.
    EXPECT_EQ(list->GetCurSel(), 1);
    auto* row = static_cast<CMultiListContainerElementUI*>(list->GetItemAt(2));
    EXPECT_EQ(row->GetIndex(), 2);
    // The cast in two steps compares the IListOwnerUI reached through IMultiListUI, the address a
    // row is expected to hold.
    EXPECT_EQ(row->GetOwner(), static_cast<IListOwnerUI*>(static_cast<IMultiListUI*>(list)));
}

TEST_F(BuilderTest, TileListFromSkin) {
    auto* list = static_cast<CTileListUI*>(
        Build(L"<TileList name='TreeFileView' itemsize='120,90' multiselect='true' itemhotbkcolor='#FF445566'>"
              L"<TileListContainerElement/><TileListContainerElement selected='true'/></TileList>"));
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetClass(), L"TileListUI");
    EXPECT_EQ(list->GetCount(), 2);
    // The builder adds children before it applies the list's attributes: tiles of the skin keep the
    // default size, tiles the view adds later take the skin's.
    EXPECT_EQ(list->GetItemAt(0)->GetPos().Width(), 100);
    list->Add(new CTileListContainerElementUI);
    // The layout in Build ran before this tile existed, so it has no position to check until
    // another pass.
    window->GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetItemAt(2)->GetPos().Width(), 120);
    EXPECT_EQ(list->GetItemAt(2)->GetPos().Height(), 90);
    EXPECT_EQ(list->GetListInfo()->dwHotBkColor, 0xFF445566u);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetHorizontalScrollBar(), nullptr);
    EXPECT_NE(list->GetItemAt(1)->GetInterface(L"TileListItem"), nullptr);
}

}  // namespace
