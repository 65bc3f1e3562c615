// The main window hosting the transfer page and the floating window, offscreen against a live
// marlet-server: a download started on a worker thread reaches the page, logout tears the page
// down while news of its task is still on the way, the floating window follows the sign-in and
// the login dialog and its menu drives the main window, and quitting pauses a running transfer.
#include "main_wnd_support.h"

#include "controls/MenuWnd.h"
#include "shell/MainMessages.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer/ui/FloatWnd.h"
#include "transfer/ui/TransStatusWnd.h"

#include <climits>
#include <memory>
#include <thread>

namespace {

using namespace shelltest;
using DuiLib::CControlUI;

bool Shown(DuiLib::CWindowWnd& window) { return window.GetHWND()->isVisible(); }

CTransStatusWnd* TransferPage(CMainWnd& window) {
    CControlUI* page = window.Find(L"myTransStatus");
    return page ? static_cast<CTransStatusWnd*>(page->GetInterface(L"TransStatusWnd")) : nullptr;
}

// The id of an entry of a folder of the signed-in account, or "".
std::string EntryId(const std::string& folderId, const std::string& name) {
    Json::Value reply;
    MarletClient::FMOpenFolder(
        folderId, 0, 100, [](Json::Value& result, void* out) { *static_cast<Json::Value*>(out) = result; }, &reply);
    for (const Json::Value& entry : reply["files"])
        if (entry["f_name"].asString() == name) return std::to_string(entry["f_id"].asInt64());
    return {};
}

// The newest menu on screen (the toolkit's observer lists every open one).
DuiLib::CMenuWnd* OpenMenu() {
    const auto& menus = DuiLib::ContextMenuObserver::Instance().Receivers();
    return menus.empty() ? nullptr : dynamic_cast<DuiLib::CMenuWnd*>(menus.back());
}

void ClickMenuItem(DuiLib::CMenuWnd* menu, const wchar_t* item) {
    uitest::Pump(3);
    const QPoint global = menu->GetHWND()->mapToGlobal(uitest::Centre(menu->FindControl(item)));
    QWidget* popup = QApplication::activePopupWidget();
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(global));
}

class MainWindowTransfers : public MainWindowTest {
protected:
    // A download of a demo document (about 90 KB) at 1 KB/s: long enough to be caught running.
    std::shared_ptr<CTask> SlowDownload() {
        const std::string fileId = EntryId(EntryId("1", "文档"), "manual.pdf");
        EXPECT_FALSE(fileId.empty());
        MarletClient::Config.SetMaxDownloadSpeed(1);
        std::shared_ptr<CTask> task = CTaskManager::GetInstance()->CreateNewDownloadTask(
            fileId, (m_home / "manual.pdf").string(), false, nullptr, nullptr, false);
        MarletClient::Config.SetMaxDownloadSpeed(INT_MAX);
        return task;
    }
};

TEST_F(MainWindowTransfers, TheSignedInPageListsADownloadStartedOnAWorkerAndGetsItsClicksAndHeaderChanges) {
    CMainWnd& window = Open();
    CTransStatusWnd* page = TransferPage(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsInited());
    // The space bar is filled through the used-space request.
    EXPECT_TRUE(
        uitest::RunUntil([&] { return !std::wstring(window.Find(L"TRANS_HPprogdiskspace")->GetText()).empty(); }));

    std::shared_ptr<CTask> download;
    std::thread worker([&] { download = SlowDownload(); });
    worker.join();
    ASSERT_TRUE(download);
    ASSERT_TRUE(uitest::RunUntil([&] { return page->GetList(CTransStatusWnd::kDownloadList)->GetCount() == 1; }));
    EXPECT_EQ(page->GetList(CTransStatusWnd::kWholeList)->GetCount(), 1);

    // The tab and the page's tree, clicked as a user would.
    window.ResizeClient(1000, 680);
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"mytransstatus")));
    ASSERT_TRUE(uitest::RunUntil(
        [&] { return static_cast<DuiLib::CTabLayoutUI*>(window.Find(L"frameswitch"))->GetCurSel() == 3; }));
    uitest::Pump(5);
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"TRANSTreeItem_download")));
    ASSERT_TRUE(uitest::RunUntil([&] { return page->GetShownList() == CTransStatusWnd::kDownloadList; }));
    uitest::Pump(5);
    CControlUI* row = page->GetList(CTransStatusWnd::kDownloadList)->GetItemAt(0);
    uitest::Click(window.GetHWND(), uitest::Centre(row));
    EXPECT_TRUE(uitest::RunUntil([&] { return window.Find(L"TRANS_PublicDiskButtonGroup")->IsVisible(); }));

    // The rows follow the header when one of its items changes, and after maximise.
    CControlUI* nameColumn = page->GetList(CTransStatusWnd::kDownloadList)->GetHeader()->GetItemAt(0);
    CControlUI* nameCell = window.GetPaintManager().FindSubControlByName(row, L"down_name");
    ASSERT_NE(nameCell, nullptr);
    nameColumn->SetFixedWidth(330);
    window.GetPaintManager().SendNotify(nameColumn, DUI_MSGTYPE_HEADERCHANGED);
    EXPECT_EQ(nameCell->GetFixedWidth(), 280);
    nameColumn->SetFixedWidth(300);
    window.SendMessage(DuiLib::WM_SYSCOMMAND, DuiLib::SC_MAXIMIZE);
    EXPECT_EQ(nameCell->GetFixedWidth(), 250);
}

TEST_F(MainWindowTransfers, UploadsFinishingTogetherRefreshEverySpaceBarWithOneRequest) {
    CMainWnd& window = Open();
    const std::vector<const wchar_t*> bars{L"TRANS_HPprogdiskspace", L"NETDISK_HPprogdiskspace",
                                           L"SHAREDISK_HPprogdiskspace", L"PHOTODISK_HPprogdiskspace"};
    auto everyBarShows = [&](const std::wstring& text) {
        for (const wchar_t* bar : bars)
            if (std::wstring(window.Find(bar)->GetText()) != text) return false;
        return true;
    };
    auto setEveryBar = [&](const wchar_t* text) {
        for (const wchar_t* bar : bars) window.Find(bar)->SetText(text);
    };
    // The sign-in fills them; what it shows is what the refresh shows (no upload changed it).
    ASSERT_TRUE(uitest::RunUntil([&] {
        const std::wstring first = window.Find(bars[0])->GetText();
        return !first.empty() && everyBarShows(first);
    }));
    const std::wstring shown = window.Find(bars[0])->GetText();

    setEveryBar(L"");
    for (int i = 0; i < 20; ++i) window.UploadFinished();
    ASSERT_TRUE(uitest::RunUntil([&] { return everyBarShows(shown); }));
    // Nothing more comes for that batch.
    setEveryBar(L"stale");
    uitest::RunUntil([] { return false; }, 1500);
    EXPECT_TRUE(everyBarShows(L"stale"));
}

TEST_F(MainWindowTransfers, LogoutTearsThePageDownAndLateNewsOfItsTaskChangesNothing) {
    CMainWnd& window = Open();
    CTransStatusWnd* page = TransferPage(window);
    ASSERT_NE(page, nullptr);
    const std::shared_ptr<CTask> download = SlowDownload();
    ASSERT_TRUE(download);
    ASSERT_TRUE(uitest::RunUntil([&] { return page->GetList(CTransStatusWnd::kWholeList)->GetCount() == 1; }));

    m_login.signIn = false;
    DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    window.PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return m_login.modes.size() == 2; }));
    EXPECT_FALSE(page->IsInited());
    // The floating window stays, hidden while the login dialog is up.
    ASSERT_NE(FloatWnd::Current(), nullptr);
    EXPECT_FALSE(Shown(*FloatWnd::Current()));
    EXPECT_FALSE(window.IsFloatWindowShown());

    window.PostMessage(WM_TRANSFER_NEW_TASK, 0, download->GetTaskId());
    window.PostMessage(WM_TRANSFER_UPDATE_TASK, 0, download->GetTaskId());
    uitest::Pump(10);
    for (int list = 0; list < CTransStatusWnd::kListCount; ++list) EXPECT_EQ(page->GetList(list)->GetCount(), 0);
}

TEST_F(MainWindowTransfers, TheFloatingWindowComesWithTheSignInAndItsMenuAndDoubleClickDriveTheMainWindow) {
    CMainWnd& window = Open();
    FloatWnd* floating = FloatWnd::Current();
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(uitest::RunUntil([&] { return Shown(*floating); }));
    const Qt::WindowFlags flags = floating->GetHWND()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(floating->GetHWND()->parentWidget(), nullptr);

    // Its menu is the tray's: the main window is shown, so the item hides it.
    const QPoint band = floating->GetHWND()->mapToGlobal(QPoint(80, 18));
    floating->SendMessage(DuiLib::WM_NCRBUTTONDOWN, DuiLib::HTCAPTION,
                          (static_cast<DuiLib::LPARAM>(band.y()) << 16) | band.x());
    DuiLib::CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::wstring(menu->FindControl(L"shell_icon_menu_show_frame")->GetText()), L" 隐藏主窗口");
    EXPECT_EQ(std::wstring(menu->FindControl(L"shell_icon_menu_show_float")->GetText()), L" 隐藏浮动窗口");
    ClickMenuItem(menu, L"shell_icon_menu_show_frame");
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(window); }));
    EXPECT_FALSE(window.IsMainWindowShown());
    EXPECT_TRUE(Shown(*floating));

    floating->SendMessage(DuiLib::WM_NCLBUTTONDBLCLK, DuiLib::HTCAPTION, 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return Shown(window); }));

    // Hidden from its own menu, it stays hidden when the main window is closed.
    floating->SendMessage(DuiLib::WM_NCRBUTTONDOWN, DuiLib::HTCAPTION,
                          (static_cast<DuiLib::LPARAM>(band.y()) << 16) | band.x());
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ClickMenuItem(menu, L"shell_icon_menu_show_float");
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(*floating); }));
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"closeBtn")));
    ASSERT_TRUE(uitest::RunUntil([&] { return !Shown(window); }));
    uitest::Pump(5);
    EXPECT_FALSE(Shown(*floating));
}

TEST_F(MainWindowTransfers, QuitPausesARunningTransferAndTakesTheFloatingWindowAway) {
    CMainWnd& window = Open();
    const std::shared_ptr<CTask> download = SlowDownload();
    ASSERT_TRUE(download);
    ASSERT_TRUE(uitest::RunUntil([&] { return download->GetTaskState() == CTask::kStateRunning; }));
    window.PostMessage(WM_QUIT_PROGRAM, 1, 0);
    ASSERT_TRUE(WaitForQuit());
    EXPECT_EQ(download->GetTaskState(), CTask::kStateStopped);
    EXPECT_EQ(FloatWnd::Current(), nullptr);
}

}  // namespace
