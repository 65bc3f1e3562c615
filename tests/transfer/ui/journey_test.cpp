// The transfer page and the floating window with real input on a private X server, against a
// live marlet-server: a download is watched, paused and started with the buttons, its folder is
// shown (a file manager of our own on a private session bus receives the request), files are
// dropped on the floating window (a synthetic drop: real drag sources are awkward under Xvfb).
#include "duilib/journey_support.h"  // tests/duilib
#include "live_service.h"
#include "page_host.h"
#include "platform/desktop/file_manager_stand_in.h"  // tests/platform
#include "platform/platform_test_support.h"

#include "client/marlet_client.h"
#include "transfer/ui/TransStatusItems.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMutex>
#include <QThread>

namespace {

using namespace DuiLib;

// This initializer runs during static initialization, so the X server is asked for before any test
// can create the Qt application. The value is not read again; SetUp decides with JourneysCanRun.
[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

using FileManager = platformtest::FileManagerStandIn;

// xdotool works in screen coordinates while controls know only their place in the window. A
// control centred at (100, 50) in a window whose client area starts at (40, 40) gives (140, 90).
QPoint OnScreen(DuiLib::CWindowWnd* window, CControlUI* control) {
    return window->GetHWND()->mapToGlobal(uitest::Centre(control));
}

// Joins the page, the floating window, a live server and a private session bus. Member order
// matters: address_ reads bus_ when it is built, and since members are destroyed in reverse,
// service_ goes before the bus it was started beside.
class TransfersJourney : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp at once and the test body is not run, but TearDown still is. It
        // therefore has to cope with null windows and a thread that was never started.
        if (!uitest::JourneysCanRun()) GTEST_SKIP() << "needs Xvfb and xdotool";
        if (bus_.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
        fileManager_.moveToThread(&fileManagerThread_);
        fileManagerThread_.start();
        // The connection is kept by Qt under the name "fm", not by this local variable, so it
        // outlives SetUp and TearDown has to close it by that name.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "fm");
        // The object is registered before the service name is claimed, so a caller that finds the
        // name also finds the object.
        ASSERT_TRUE(
            service.registerObject("/org/freedesktop/FileManager1", &fileManager_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
        page_ = transfer_ui_test::OpenPageHost();
        page_->GetHWND()->move(40, 40);
        floating_ = transfer_ui_test::OpenFloatWnd(&floatHost_);
        page_->page->Init(page_);
        // Real clicks go to whatever is on the screen at that point, so both windows must be
        // visible before a test starts.
        ASSERT_TRUE(
            uitest::RunUntil([&] { return page_->GetHWND()->isVisible() && floating_->GetHWND()->isVisible(); }));
        uitest::Pump(10);
    }
    void TearDown() override {
        // The windows are closed first, while the bus, the server and floatHost_ still exist.
        // CloseHost handles events until the widget is destroyed.
        if (page_) transfer_ui_test::CloseHost(page_);
        if (floating_) transfer_ui_test::CloseHost(floating_);
        // The limit is a static setting shared by the whole process; a value of 64 left behind
        // would slow the tests that follow.
        MarletClient::Config.SetMaxDownloadSpeed(INT_MAX);
        QDBusConnection::disconnectFromBus("fm");
        fileManagerThread_.quit();
        // Destroying a QThread that still runs aborts the program, so the thread has to end before
        // the members go.
        fileManagerThread_.wait();
    }

    std::string File(const std::string& name) const { return service_.Folder().File(name); }
    CControlUI* Find(const wchar_t* name) { return page_->Find(name); }
    // A real click (press and release through the X server) on a control of the page.
    void Click(CControlUI* control) {
        // A control that has just been shown may not have been placed yet, and its centre is read
        // from its position.
        page_->GetPaintManager().UpdateLayout();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(uitest::ClickAt(OnScreen(page_, control)));
        uitest::Pump(10);
    }

    platform_test::PrivateSessionBus bus_;
    platform_test::ScopedEnv address_{"DBUS_SESSION_BUS_ADDRESS", bus_.address()};
    FileManager fileManager_;
    QThread fileManagerThread_;
    LiveService service_;
    transfer_ui_test::PageHost* page_ = nullptr;
    transfer_ui_test::FloatHost floatHost_;
    FloatWnd* floating_ = nullptr;
};

TEST_F(TransfersJourney, WatchPauseStartAndShowTheFolderOfADownload) {
    // At 64 KB/s these 2,000,000 bytes need about 30 seconds, which leaves time to pause the
    // download.
    WriteWholeFile(File("demo.mp4"), RandomBytes(2 * 1000 * 1000));
    const std::string fileId = service_.Upload(File("demo.mp4"));
    ASSERT_FALSE(fileId.empty());
    // What a double click on the file in the drive does; slow enough to be caught running.
    MarletClient::Config.SetMaxDownloadSpeed(64);
    MarletClient::FmDownloadFile(fileId, File("demo copy.mp4"), false, nullptr, nullptr, false);
    std::shared_ptr<CTask> download;
    CControlUI* row = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        // The call above hands back no task, so the download is looked up as the one task that is
        // not an upload; the upload of demo.mp4 may be listed too.
        for (int id : CTaskManager::GetInstance()->GetTaskIdList())
            if (!CTaskManager::GetInstance()->GetTask(id)->IsUpload())
                download = CTaskManager::GetInstance()->GetTask(id);
        row = download ? transfer_ui::FindItem(page_->page->GetList(CTransStatusWnd::kWholeList), download->GetTaskId())
                       : nullptr;
        return row && download->IsRunning() && download->GetTaskPercentage() > 0;
    }));
    // The floating window unfolds with the running download.
    ASSERT_TRUE(uitest::RunUntil([&] { return floating_->IsUnfolded(); }));

    Click(row);
    ASSERT_TRUE(Find(L"TRANS_PublicDiskButtonGroup")->IsVisible());
    Click(Find(L"TRANS_ButtonPause"));
    // The click travels through the X server, so its effect has to be waited for.
    ASSERT_TRUE(uitest::RunUntil([&] { return download->GetTaskState() == CTask::kStateStopped; }));
    EXPECT_EQ(download->GetPriority(), CTask::kPriorityPaused);
    // The state can say stopped while the worker is still finishing. Only when it no longer runs
    // is the percentage read below steady.
    ASSERT_TRUE(uitest::RunUntil([&] { return !download->IsRunning(); }));
    const int pausedAt = download->GetTaskPercentage();

    Click(Find(L"TRANS_ButtonStart"));
    EXPECT_EQ(download->GetPriority(), CTask::kPriorityUserStarted);
    ASSERT_TRUE(uitest::RunUntil([&] { return download->IsRunning(); }));
    // The rest of the file would take up to half a minute at the old rate, so the limits are
    // changed before waiting for the end.
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    EXPECT_GE(download->GetTaskPercentage(), pausedAt);
    EXPECT_EQ(ReadWholeFile(File("demo copy.mp4")).size(), 2u * 1000 * 1000);

    Click(Find(L"TRANSTreeItem_finished"));
    CControlUI* finished = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        finished = transfer_ui::FindItem(page_->page->GetList(CTransStatusWnd::kFinishedList), download->GetTaskId());
        return finished != nullptr;
    }));
    Click(finished);
    ASSERT_TRUE(Find(L"TRANS_PrivateDiskButtonGroup")->IsVisible());
    uitest::GrabToPng(page_->GetHWND(), MARLET_BINARY_DIR "/test/transfers_journey.png");
    Click(Find(L"TRANS_ButtonOpenDir"));
    ASSERT_TRUE(uitest::RunUntil([&] { return !fileManager_.Shown().isEmpty(); }));
    // The URL names the file itself, not its folder. The space in the name may travel as %20,
    // which toLocalFile turns back.
    EXPECT_EQ(QUrl(fileManager_.Shown().value(0)).toLocalFile().toStdString(), File("demo copy.mp4"));
}

TEST_F(TransfersJourney, FilesDroppedOnTheFloatingWindowAreUploadedAndListed) {
    QList<QUrl> files;
    for (const char* name : {"a.txt", "b.png", "c.zip"}) {
        WriteWholeFile(File(name), RandomBytes(20000));
        files << QUrl::fromLocalFile(QString::fromStdString(File(name)));
    }
    QMimeData data;
    data.setUrls(files);
    QWidget* target = floating_->GetHWND();
    // Copy and move are both offered, so the CopyAction expected after the drop is a real choice.
    // A move would tell the source to give up its files.
    QDragEnterEvent enter(QPoint(60, 18), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    // sendEvent returns after the event has been handled, so the answer can be read at once and
    // the local data outlives its use.
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(60, 18), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    ASSERT_TRUE(
        uitest::RunUntil([&] { return page_->page->GetList(CTransStatusWnd::kFinishedList)->GetCount() == 3; }));
    for (const auto& task : CTaskManager::GetInstance()->GetCompletedTasks()) EXPECT_EQ(task->GetFolderId(), "1");

    // A double click on the band brings the main window back.
    const QPoint band = floating_->GetHWND()->mapToGlobal(QPoint(80, 18));
    // One xdotool command moves the pointer and clicks twice, which keeps both clicks on the same
    // spot and close enough in time to count as a double click.
    ASSERT_TRUE(
        uitest::XDo({QStringLiteral("mousemove"), uitest::Num(band.x()), uitest::Num(band.y()), QStringLiteral("click"),
                     QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    ASSERT_TRUE(uitest::RunUntil([&] { return floatHost_.mainWindowShown == 1; }));

    // A right click on the band opens the tray menu; its items reach the main window.
    ASSERT_TRUE(uitest::XDo({QStringLiteral("click"), QStringLiteral("3")}));
    // The pointer is still on the band from the double click. The host notes the menu when asked
    // to set it up, which may be before the menu is visible.
    ASSERT_TRUE(uitest::RunUntil([&] { return floatHost_.lastMenu != nullptr; }));
    CMenuWnd* menu = floatHost_.lastMenu;
    ASSERT_TRUE(uitest::RunUntil([&] { return menu->GetHWND()->isVisible(); }));
    uitest::Pump(5);
    CControlUI* settings = menu->FindControl(L"shell_icon_menu_show_settings");
    // Items are placed when the menu is first laid out.
    ASSERT_TRUE(uitest::RunUntil([&] { return !settings->GetPos().IsEmpty(); }));
    const QPoint item = menu->GetHWND()->mapToGlobal(uitest::Centre(settings));
    ASSERT_TRUE(uitest::XDo({QStringLiteral("mousemove"), uitest::Num(item.x()), uitest::Num(item.y())}));
    // The move has to be handled before the click, so that the press meets an item the menu
    // already knows to be hovered.
    ASSERT_TRUE(uitest::RunUntil([&] { return menu->GetPaintManager().GetHover() == settings; }));
    ASSERT_TRUE(uitest::ClickAt(item));
    ASSERT_TRUE(uitest::RunUntil([&] { return !floatHost_.menuItems.empty(); }));
    // Comparing the whole list also catches an item that is reported twice. The menu pointer is
    // not used after the click, as it is valid only while the menu is open.
    EXPECT_EQ(floatHost_.menuItems, std::vector<std::wstring>{L"shell_icon_menu_show_settings"});
}

}  // namespace
