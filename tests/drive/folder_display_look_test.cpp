// The own space page from its real skin showing a folder, for a look at the list, the tiles and
// the context menu (build/test/screens/drive_display_*.png).
#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"
#include "display_window.h"
#include "drive/FolderDisplay.h"
#include "drive_skin_host.h"
#include "item_support.h"

#include <gtest/gtest.h>

#include <QCursor>

using namespace DuiLib;

namespace {

// Joined from literals when compiled, so MARLET_BINARY_DIR must be a string literal. The closing
// slash is needed because file names are appended directly.
constexpr const char* kScreens = MARLET_BINARY_DIR "/test/screens/";

// One window goes through list, menu and tiles in turn, and each picture shows the state left by
// the steps before it.
TEST(FolderDisplayLook, OwnSpaceListTilesAndMenu) {
    drivetest::LocalFolders local;
    DiskViewState state;
    state.rootItem = drivetest::Folder(L"我的空间");
    auto folder = drivetest::SampleFolder(*state.rootItem, local);
    // Adds twelve documents to the sample. The remainder keeps the minutes at two digits: i = 12
    // gives 2024-06-22 14:22, i = 10 gives 14:20.
    for (int i = 1; i <= 12; ++i)
        folder->Append(drivetest::File(L"会议纪要 " + std::to_wstring(i) + L".docx", L"docx", 40000 * i,
                                       L"2024-06-" + std::to_wstring(10 + i) + L" 14:2" + std::to_wstring(i % 10)));

    drive_skin_test::PagesHost* host = drive_skin_test::OpenHost({drive_skin_test::kOwnSpace});
    ASSERT_TRUE(host->built.at(0));
    DiskViewControls controls = drivetest::FindDisplayControls(host->GetPaintManager(), L"NETDISK_");
    ASSERT_NE(controls.list, nullptr);
    CFolderDisplay display(state, controls, local.Copies());
    display.ResetSearchBox(*folder);
    display.ShowFolder(*folder);
    // Clicks are aimed at control positions, which are only right after a layout. It is therefore
    // repeated after each step that changes the rows.
    host->GetPaintManager().UpdateLayout();
    uitest::Pump();

    QWidget* window = host->GetHWND();
    CListHeaderUI* header = controls.list->GetHeader();
    display.SortByColumn(header->GetItemAt(0), *folder);
    host->GetPaintManager().UpdateLayout();
    uitest::Click(window, uitest::Centre(controls.list->GetItemAt(3)));
    // Control adds to the selection instead of replacing it, hence the two selected items expected
    // below.
    uitest::Click(window, uitest::Centre(controls.list->GetItemAt(5)), Qt::ControlModifier);
    uitest::Pump();
    // This test connects no notifications to the display, so it reports the selection itself.
    display.OnSelectionChanged(folder.get());
    EXPECT_EQ(controls.list->GetSelectedItems().size(), 2u);
    EXPECT_TRUE(uitest::GrabToPng(window, std::string(kScreens) + "drive_display_list.png"));

    // The context menu at a point near the window's bottom-right corner stays inside it.
    QCursor::setPos(window->frameGeometry().bottomRight() - QPoint(20, 20));
    display.ShowContextMenu(folder.get(), window);
    uitest::Pump();
    ASSERT_FALSE(ContextMenuObserver::Instance().Receivers().empty());
    auto* menu = dynamic_cast<CMenuWnd*>(ContextMenuObserver::Instance().Receivers().back());
    ASSERT_NE(menu, nullptr);
    // QRect::bottom() is the last row inside the frame, while a RECT's bottom lies one past it.
    EXPECT_LE(menu->GetWindowRect().bottom, window->frameGeometry().bottom() + 1);
    EXPECT_TRUE(uitest::GrabToPng(menu->GetHWND(), std::string(kScreens) + "drive_display_menu.png"));
    ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
    // The menu has to be gone before the tiles are clicked and captured.
    uitest::RunUntil([] { return ContextMenuObserver::Instance().Receivers().empty(); });

    // The mode and the switch page are separate and must be changed together: ShowFolder goes by
    // the mode, the page decides which control is seen.
    state.listMode = false;
    controls.listSwitch->SelectItem(1);
    display.ShowFolder(*folder);
    host->GetPaintManager().UpdateLayout();
    uitest::Pump();
    uitest::Click(window, uitest::Centre(controls.tiles->GetItemAt(2)));
    uitest::Pump();
    display.OnSelectionChanged(folder.get());
    EXPECT_TRUE(uitest::GrabToPng(window, std::string(kScreens) + "drive_display_tiles.png"));
    drive_skin_test::CloseHost(host);
}

}  // namespace
