// The floating window offscreen with the real task manager on a SQLite file and a live
// marlet-server: counts, folding, the drop of files and the link to the transfer page.
#include "live_service.h"
#include "page_host.h"

#include "client/marlet_client.h"
#include "transfer/ui/TransStatusItems.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

#include <climits>

namespace {

using namespace DuiLib;
using transfer_ui_test::FloatHost;

// Each test gets its own service, host and floating window. Members are built before the
// constructor's body and destroyed after the destructor's, so the window is opened and closed
// while host_, whose address it is given, and service_ exist. A test that opens a page stores it
// in page_, so that it is closed, ahead of the window, even when an ASSERT leaves the test early.
class FloatingWindow : public ::testing::Test {
protected:
    FloatingWindow() { window_ = transfer_ui_test::OpenFloatWnd(&host_); }
    ~FloatingWindow() override {
        if (page_) transfer_ui_test::CloseHost(page_);
        transfer_ui_test::CloseHost(window_);
    }

    std::string File(const std::string& name) const { return service_.Folder().File(name); }
    CControlUI* Find(const wchar_t* name) { return window_->GetPaintManager().FindControl(name); }
    std::wstring Text(const wchar_t* name) { return Find(name)->GetText(); }
    int ClientHeight() const { return window_->GetHWND()->height(); }

    // Drags `data` onto the window with the keys held and drops it; the action the drop took.
    Qt::DropAction Drop(const QMimeData& data, Qt::KeyboardModifiers keys,
                        Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction) {
        QWidget* target = window_->GetHWND();
        QDragEnterEvent enter(QPoint(50, 18), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(50, 18), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(target, &drop);
        // A drop event that is not accepted still carries its proposed action, so it is reported
        // as IgnoreAction instead.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    std::vector<std::shared_ptr<CTask>> Tasks() {
        std::vector<std::shared_ptr<CTask>> tasks;
        // The tasks keep the order of the manager's id list, which the test of dropped files
        // relies on when it indexes the result.
        for (int id : CTaskManager::GetInstance()->GetTaskIdList())
            tasks.push_back(CTaskManager::GetInstance()->GetTask(id));
        return tasks;
    }

    LiveService service_;
    FloatHost host_;
    FloatWnd* window_ = nullptr;
    transfer_ui_test::PageHost* page_ = nullptr;
};

TEST_F(FloatingWindow, StartsFoldedAtTheLowerRightOfTheDesktop) {
    EXPECT_EQ(FloatWnd::Current(), window_);
    EXPECT_EQ(window_->GetHWND()->width(), FloatWnd::kWidth);
    EXPECT_EQ(ClientHeight(), FloatWnd::kFoldedHeight);
    EXPECT_FALSE(Find(L"float_wnd_list")->IsVisible());
    // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge: a
    // desktop 1920 wide starting at 0 has right() 1919, and the window's x is 1920 - kRightOffset.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window_->GetHWND()->pos(),
              QPoint(desktop.right() + 1 - FloatWnd::kRightOffset, desktop.bottom() + 1 - FloatWnd::kBottomOffset));
}

// Waiting tasks (the monitor is not running) are counted; the label named for downloads shows
// the uploads.
TEST_F(FloatingWindow, RecountShowsThePendingUploadsAndDownloads) {
    // The two label fields are named after the controls they are compared with, not after what the
    // text counts: for 2 uploads and 1 download, downloadLabel is the text for the 2 uploads.
    struct Case {
        int uploads;
        int downloads;
        const wchar_t* downloadLabel;
        const wchar_t* uploadLabel;
    };
    const Case cases[] = {
        {1, 0, L"1个上传", L"0个下载"}, {0, 2, L"0个上传", L"2个下载"}, {2, 1, L"2个上传", L"1个下载"}};
    // Runs on across the cases so that no file name or id is used twice: the first case makes up1,
    // the second ids 9002 and 9003, the third up4, up5 and id 9006.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downloadLabel);
        std::vector<std::shared_ptr<CTask>> tasks;
        for (int i = 0; i < c.uploads; ++i) {
            WriteWholeFile(File("up" + std::to_string(++made)), "bytes");
            tasks.push_back(service_.NewUpload(File("up" + std::to_string(made))));
        }
        for (int i = 0; i < c.downloads; ++i) {
            const std::string name = std::to_string(++made);
            tasks.push_back(service_.NewDownload("900" + name, File("down" + name)));
        }
        // Unfolded by hand first, so that the check after the tasks are deleted shows Recount
        // folding the window, not a window that was never open.
        window_->SetUnfolded(true);
        window_->Recount();
        EXPECT_EQ(Text(L"float_wnd_download_label"), c.downloadLabel);
        EXPECT_EQ(Text(L"float_wnd_upload_label"), c.uploadLabel);
        EXPECT_TRUE(Find(L"float_wnd_download_label")->IsVisible());
        EXPECT_TRUE(Find(L"float_wnd_upload_label")->IsVisible());
        EXPECT_EQ(Find(L"float_wnd_HL")->GetBkImage(), L"win_float_bk.png");
        EXPECT_TRUE(window_->IsUnfolded());

        for (const auto& task : tasks) CTaskManager::GetInstance()->Delete(task->GetTaskId());
        window_->Recount();
        EXPECT_FALSE(Find(L"float_wnd_download_label")->IsVisible());
        EXPECT_FALSE(Find(L"float_wnd_upload_label")->IsVisible());
        EXPECT_EQ(Find(L"float_wnd_HL")->GetBkImage(), L"win_float.png");
        EXPECT_FALSE(window_->IsUnfolded());
        EXPECT_EQ(ClientHeight(), FloatWnd::kFoldedHeight);
    }
}

TEST_F(FloatingWindow, AMoveEndingPartlyOffTheDesktopIsUndone) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Only 41 columns and 11 rows of the window stay on the desktop. MoveWindow itself leaves it
    // there; the WM_NCMOUSEMOVE on the caption is what pushes it back until it fits flush in the
    // lower right corner.
    window_->MoveWindow(desktop.right() - 40, desktop.bottom() - 10);
    ASSERT_EQ(window_->GetHWND()->pos(), QPoint(desktop.right() - 40, desktop.bottom() - 10));
    window_->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, 0);
    EXPECT_EQ(window_->GetHWND()->pos(),
              QPoint(desktop.right() + 1 - FloatWnd::kWidth, desktop.bottom() + 1 - FloatWnd::kFoldedHeight));
    EXPECT_EQ(window_->GetHWND()->width(), FloatWnd::kWidth);
}

TEST_F(FloatingWindow, LogoUnfoldsOnlyAListWithItems) {
    uitest::Click(window_->GetHWND(), uitest::Centre(Find(L"float_wnd_logo")));
    uitest::Pump();
    EXPECT_FALSE(window_->IsUnfolded());

    WriteWholeFile(File("a.txt"), "bytes");
    // The item goes straight into the list, since no page is open in this test; one item is enough
    // for the logo to toggle between folded and unfolded.
    window_->GetList()->Add(transfer_ui::MakeCompactItem(*service_.NewUpload(File("a.txt"))));
    uitest::Click(window_->GetHWND(), uitest::Centre(Find(L"float_wnd_logo")));
    uitest::Pump();
    EXPECT_TRUE(window_->IsUnfolded());
    EXPECT_EQ(ClientHeight(), FloatWnd::kUnfoldedHeight);
    uitest::Click(window_->GetHWND(), uitest::Centre(Find(L"float_wnd_logo")));
    uitest::Pump();
    EXPECT_FALSE(window_->IsUnfolded());
}

TEST_F(FloatingWindow, DroppedFilesAreUploadedIntoTheRootFolder) {
    QList<QUrl> files;
    for (const char* name : {"one.txt", "two.jpg", "three.zip"}) {
        WriteWholeFile(File(name), std::string("content of ") + name);
        files << QUrl::fromLocalFile(QString::fromStdString(File(name)));
    }
    QMimeData data;
    data.setUrls(files);
    EXPECT_EQ(Drop(data, Qt::ControlModifier), Qt::CopyAction);
    const auto tasks = Tasks();
    ASSERT_EQ(tasks.size(), 3u);
    for (const auto& task : tasks) {
        EXPECT_TRUE(task->IsUpload());
        EXPECT_EQ(task->GetFolderId(), "1");
    }
    EXPECT_EQ(tasks[0]->GetFileLocalPath(), File("one.txt"));
    EXPECT_EQ(tasks[2]->GetFileLocalPath(), File("three.zip"));
    EXPECT_TRUE(host_.notices.empty());
}

// A move would let the file manager delete the originals before the upload has read them.
TEST_F(FloatingWindow, DropWithoutKeysCopies) {
    WriteWholeFile(File("plain.txt"), "content");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(File("plain.txt")))});
    // With both actions on offer the window copies by default and moves only if Shift asks for it.
    // If the source allows moving alone and no key is held, the drop is refused rather than turned
    // into a move.
    EXPECT_EQ(Drop(data, Qt::NoModifier), Qt::CopyAction);
    EXPECT_EQ(Drop(data, Qt::ShiftModifier), Qt::MoveAction);
    EXPECT_EQ(Drop(data, Qt::NoModifier, Qt::MoveAction), Qt::IgnoreAction);
}

TEST_F(FloatingWindow, DroppedTextAndEmptyFilesAddNothing) {
    QMimeData text;
    // The path is given as plain text without URLs, so it does not count as a file. The empty file
    // below does come as a URL, and what is checked for it is that neither a task nor a notice
    // results.
    text.setText(QString::fromStdString(File("plain.txt")));
    EXPECT_EQ(Drop(text, Qt::ControlModifier), Qt::IgnoreAction);
    WriteWholeFile(File("empty"), "");
    QMimeData empty;
    empty.setUrls({QUrl::fromLocalFile(QString::fromStdString(File("empty")))});
    Drop(empty, Qt::ControlModifier);
    EXPECT_TRUE(Tasks().empty());
    EXPECT_TRUE(host_.notices.empty());
}

TEST_F(FloatingWindow, NonClientInputGoesToTheHost) {
    window_->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_EQ(host_.mainWindowShown, 1);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = desktop.bottomRight() - QPoint(5, 5);
    // The message packs the point into one value, y above the low 16 bits and x in them: (1914,
    // 1074) becomes 1074 << 16 | 1914.
    window_->SendMessage(WM_NCRBUTTONDOWN, HTCAPTION, (static_cast<LPARAM>(corner.y()) << 16) | corner.x());
    uitest::Pump();
    EXPECT_EQ(host_.menusSetUp, 1);
    QWidget* menu = nullptr;
    // The menu is searched for among the visible top-level widgets: it must end at or before the
    // clicked point, give or take a pixel, and be wider than 50 pixels.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window_->GetHWND() && top->isVisible() && top->geometry().right() <= corner.x() + 1 &&
            top->geometry().bottom() <= corner.y() + 1 && top->geometry().width() > 50)
            menu = top;
    ASSERT_NE(menu, nullptr) << "the menu opens up and to the left of a point near the corner";
    menu->close();
    uitest::Pump();
}

TEST_F(FloatingWindow, RunningTransferOfThePageShowsInTheUnfoldedList) {
    WriteWholeFile(File("movie.mp4"), RandomBytes(1000 * 1000));
    const std::string fileId = service_.Upload(File("movie.mp4"));
    ASSERT_FALSE(fileId.empty());
    // The limit is lowered before the download is created so that the transfer is still running
    // when the list is checked. It is raised again ahead of the ASSERT, because Config is shared
    // and a failed ASSERT would leave the low value to later tests.
    MarletClient::Config.SetMaxDownloadSpeed(128);
    page_ = transfer_ui_test::OpenPageHost();
    page_->page->Init(page_);
    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, File("movie copy.mp4"));
    MarletClient::Config.SetMaxDownloadSpeed(INT_MAX);
    ASSERT_TRUE(download);
    CControlUI* compact = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        // The item may appear some time after the download is created, so it is looked up again on
        // each try.
        compact = transfer_ui::FindItem(window_->GetList(), download->GetTaskId());
        return compact && compact->IsVisible();
    }));
    EXPECT_EQ(window_->GetList()->GetItemIndex(compact), 0);
    EXPECT_TRUE(window_->IsUnfolded());
    EXPECT_EQ(Text(L"float_wnd_upload_label"), L"1个下载");
    EXPECT_EQ(Text(L"float_wnd_download_label"), L"0个上传");

    // Deleting the task hides its item but leaves it in place, so compact can still be read here.
    // Teardown below empties the list, and the pointer should not be used after that.
    CTaskManager::GetInstance()->Delete(download->GetTaskId());
    ASSERT_TRUE(uitest::RunUntil([&] { return !compact->IsVisible(); }));
    EXPECT_FALSE(window_->IsUnfolded());
    EXPECT_FALSE(Find(L"float_wnd_upload_label")->IsVisible());
    EXPECT_EQ(Find(L"float_wnd_HL")->GetBkImage(), L"win_float.png");

    page_->page->Teardown();
    EXPECT_EQ(window_->GetList()->GetCount(), 0);
    EXPECT_EQ(Text(L"float_wnd_download_label"), L"0个上传");
}

}  // namespace
