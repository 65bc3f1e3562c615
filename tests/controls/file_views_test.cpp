// Renders the file lists' showcase offscreen so their look can be judged (build/<dir>/test/file_views.png).
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "controls/gallery/FileViewsWindow.h"
#include "duilib/ui_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace DuiLib;

TEST(FileViews, ShowsFiveHundredItemsBothWaysAndRendersToPng) {
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* window = new CFileViewsWnd;
    window->Create(nullptr, L"Marlet 文件视图", UI_WNDSTYLE_FRAME, 0);
    ASSERT_NE(window->GetHWND(), nullptr);
    window->ShowWindow();
    QWidget* host = window->GetHWND();
    uitest::Pump();
    CMultiListUI* list = window->GetFileList();
    CTileListUI* tiles = window->GetTileView();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(list->GetCount(), CFileViewsWnd::kItemCount);
    EXPECT_EQ(tiles->GetCount(), CFileViewsWnd::kItemCount);

    // A Shift range in the list, Ctrl picks in the tiles, and a band being dragged over the tiles.
    uitest::Click(host, uitest::Centre(list->GetItemAt(3)));
    // The range includes both ends: rows 3 to 8 make the 6 selected rows expected below.
    uitest::Click(host, uitest::Centre(list->GetItemAt(8)), Qt::ShiftModifier);
    uitest::Click(host, uitest::Centre(tiles->GetItemAt(1)));
    uitest::Click(host, uitest::Centre(tiles->GetItemAt(3)), Qt::ControlModifier);
    uitest::Pump();
    EXPECT_EQ(list->GetSelectedItems().size(), 6u);
    EXPECT_EQ(tiles->GetSelectedItems().size(), 2u);
    // The band starts 3 pixels inside the view's left edge, level with tile 4, and is dragged to
    // the centre of tile 9.
    const QPoint bandFrom(tiles->GetPos().left + 3, uitest::Centre(tiles->GetItemAt(4)).y());
    QTest::mousePress(host, Qt::LeftButton, {}, bandFrom);
    QTest::mouseMove(host, uitest::Centre(tiles->GetItemAt(9)));
    uitest::Pump();
    // Only a lower bound, because how many tiles the band crosses depends on how many fit in a
    // row.
    EXPECT_GE(tiles->GetSelectedItems().size(), 4u);

    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test"));
    // The picture is taken while the button is still down, so the band is in it; the release must
    // come afterwards.
    EXPECT_TRUE(uitest::GrabToPng(host, MARLET_BINARY_DIR "/test/file_views.png"));
    QTest::mouseRelease(host, Qt::LeftButton, {}, uitest::Centre(tiles->GetItemAt(9)));
    uitest::Pump();

    bool gone = false;
    // Connected before Close so that the signal cannot be missed. The wait below runs the event
    // loop, as the widget need not be destroyed by the time Close returns.
    QObject::connect(host, &QObject::destroyed, [&] { gone = true; });
    window->Close(IDCLOSE);
    EXPECT_TRUE(uitest::RunUntil([&] { return gone; }));
}
