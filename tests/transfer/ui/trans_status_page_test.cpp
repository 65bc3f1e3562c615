// The transfer page in a host window, offscreen, against a live marlet-server and the real task
// manager on a SQLite file.
#include "client/local_path.h"
#include "desktop_recorder.h"
#include "live_service.h"
#include "page_host.h"

#include "client/marlet_client.h"
#include "transfer/task_worker_executer.h"
#include "transfer/ui/TransStatusItems.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace DuiLib;
using transfer_ui_test::PageHost;

// Each test prepares its server files first and then calls OpenPage, so that earlier transfers
// reach the page through Init and later ones through posted messages. WaitForTaskEnd handles no
// messages; a test has to pump or use RunUntil before the rows show what happened.
class TransferPage : public ::testing::Test {
protected:
    TransferPage() { uitest::App(); }
    // The destructor body runs before the members are destroyed, so the window closes while
    // service_ is still there. A test that never opened a page has a null host_.
    ~TransferPage() override {
        if (host_) transfer_ui_test::CloseHost(host_);
        MarletClient::Config.SetMaxDownloadSpeed(INT_MAX);
    }

    std::string File(const std::string& name) const { return service_.Folder().File(name); }
    // Uploads a file of `size` bytes named `name`; its file id.
    std::string Uploaded(const std::string& name, std::size_t size) {
        // The upload also leaves a completed task behind, so every call made before OpenPage adds
        // a row to the finished list. The id is empty if the upload failed.
        WriteWholeFile(File(name), RandomBytes(size));
        return service_.Upload(File(name));
    }
    void OpenPage() {
        host_ = transfer_ui_test::OpenPageHost();
        host_->page->Init(host_);
        uitest::Pump();
    }
    CListUI* List(int index) const { return host_->page->GetList(index); }
    // Null if that list has no row for the task. A row that is merely hidden is still found.
    CControlUI* Item(int list, const std::shared_ptr<CTask>& task) const {
        return transfer_ui::FindItem(List(list), task->GetTaskId());
    }
    // Every row has parts of the same names, so the search is limited to the one item.
    CControlUI* Part(CControlUI* item, const wchar_t* name) const {
        return host_->GetPaintManager().FindSubControlByName(item, name);
    }
    // Clicks a control of the page with the mouse.
    void ClickOn(CControlUI* control) {
        // Rows and buttons that have just appeared get their place here; without it the centre
        // could be that of an old or empty rectangle.
        host_->GetPaintManager().UpdateLayout();
        uitest::Click(host_->GetHWND(), uitest::Centre(control));
        uitest::Pump();
    }
    void ShowList(const wchar_t* node) { ClickOn(host_->Find(node)); }

    LiveService service_;
    PageHost* host_ = nullptr;
};

// Both uploads end before the page exists, so its rows can only come from the task manager.
// second.txt was uploaded last and must be on top.
TEST_F(TransferPage, FinishedTasksOfEarlierSessionsAreListedNewestFirst) {
    ASSERT_FALSE(Uploaded("first.txt", 1000).empty());
    ASSERT_FALSE(Uploaded("second.txt", 1000).empty());
    OpenPage();
    ASSERT_EQ(List(CTransStatusWnd::kFinishedList)->GetCount(), 2);
    EXPECT_EQ(Part(List(CTransStatusWnd::kFinishedList)->GetItemAt(0), L"down_name")->GetText(), L"second.txt");
    EXPECT_EQ(List(CTransStatusWnd::kWholeList)->GetCount(), 0);
    // Init hands the host the bar that shows the used space.
    EXPECT_EQ(host_->spaceBar, host_->Find(L"TRANS_HPprogdiskspace"));
    EXPECT_EQ(host_->page->GetShownList(), CTransStatusWnd::kWholeList);
    EXPECT_EQ(host_->Find(L"TRANS_statusbar_text")->GetText(), L"列表为空");
    ShowList(L"TRANSTreeItem_finished");
    // The status text counts the rows of the list being shown: the whole list was empty above, the
    // finished list has two.
    EXPECT_EQ(host_->Find(L"TRANS_statusbar_text")->GetText(), L"共2个任务");
    EXPECT_EQ(host_->uploadsFinished, 0) << "uploads of earlier sessions changed no space now";
}

// The host refreshes the used space when told; each upload tells it once, downloads never.
TEST_F(TransferPage, AFinishedUploadTellsTheHostOnce) {
    // This upload is over before the page opens and must not be counted; it also supplies the file
    // for the download below.
    const std::string fileId = Uploaded("before.txt", 2000);
    ASSERT_FALSE(fileId.empty());
    OpenPage();
    WriteWholeFile(File("new.txt"), RandomBytes(4000));
    const std::shared_ptr<CTask> upload = service_.NewUpload(File("new.txt"));
    ASSERT_TRUE(upload);
    ASSERT_EQ(WaitForTaskEnd(upload), CTask::kStateCompleted);
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kFinishedList, upload) != nullptr; }));
    // Repeats the update of a task that has already been reported as finished, as late messages
    // from a worker would.
    for (int i = 0; i < 3; ++i) host_->PostTaskMessage(WM_TRANSFER_UPDATE_TASK, upload->GetTaskId());
    uitest::Pump(10);
    EXPECT_EQ(host_->uploadsFinished, 1);

    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, File("copy.txt"));
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kFinishedList, download) != nullptr; }));
    EXPECT_EQ(host_->uploadsFinished, 1);
}

// The download is created with open-after-download; extra updates that arrive for it once it has
// completed must not open it again.
TEST_F(TransferPage, CompletedDownloadMovesToTheTopOfTheFinishedListAndOpensOnce) {
    // The upload itself becomes the older row of the finished list, which the download has to be
    // placed above.
    const std::string fileId = Uploaded("photo.JPG", 250000);
    ASSERT_FALSE(fileId.empty());
    OpenPage();
    transfer_ui_test::OpenedUrls desktop;
    // The task is given the address of this reply, so it is declared before the task and lives
    // until the end of the test.
    Reply reply;
    const std::shared_ptr<CTask> download = CTaskManager::GetInstance()->CreateNewDownloadTask(
        fileId, File("copy.jpg"), true, &Reply::Remember, &reply, false);
    ASSERT_TRUE(download);
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kWholeList, download) != nullptr; }));
    EXPECT_NE(Item(CTransStatusWnd::kDownloadList, download), nullptr);
    EXPECT_EQ(Item(CTransStatusWnd::kUploadList, download), nullptr);

    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    CControlUI* finished = nullptr;
    // The assignment inside the condition is intended: the row is stored, and a null keeps the
    // wait going.
    ASSERT_TRUE(uitest::RunUntil([&] { return (finished = Item(CTransStatusWnd::kFinishedList, download)); }));
    EXPECT_EQ(List(CTransStatusWnd::kFinishedList)->GetItemIndex(finished), 0);
    // The rows in the other lists are hidden, not removed, so Item still finds them.
    EXPECT_FALSE(Item(CTransStatusWnd::kWholeList, download)->IsVisible());
    EXPECT_FALSE(Item(CTransStatusWnd::kDownloadList, download)->IsVisible());
    EXPECT_NE(Part(finished, L"LIST_FILE_STATUS")->GetBkImage().find(L"downlist_ok.png"), std::wstring::npos);
    EXPECT_EQ(Part(finished, L"sudu")->GetText(), L"");
    EXPECT_EQ(static_cast<CProgressUI*>(Part(finished, L"down_progress"))->GetValue(), 100);
    // 250000 / 1024 is 244.1, shown without decimals.
    EXPECT_EQ(Part(finished, L"file_size")->GetText(), L"244 KB");
    EXPECT_NE(Part(finished, L"LIST_FILE_ICON")->GetBkImage().find(L"file='file_icon2.png' source='96,0,192,96'"),
              std::wstring::npos);

    for (int i = 0; i < 3; ++i) host_->PostTaskMessage(WM_TRANSFER_UPDATE_TASK, download->GetTaskId());
    uitest::Pump(10);
    // Comparing the whole list proves the single opening: a second one would add another entry.
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(File("copy.jpg")))});
    // The upload of photo.JPG and the download; the repeated updates added no row.
    EXPECT_EQ(List(CTransStatusWnd::kFinishedList)->GetCount(), 2);
}

// The page hears of the download only after it has finished: it is still opened, once.
TEST_F(TransferPage, DownloadFinishedBeforeThePageHearsOfItIsOpenedOnce) {
    const std::string fileId = Uploaded("quick.txt", 3000);
    ASSERT_FALSE(fileId.empty());
    OpenPage();
    transfer_ui_test::OpenedUrls desktop;
    Reply reply;
    const std::shared_ptr<CTask> download = CTaskManager::GetInstance()->CreateNewDownloadTask(
        fileId, File("quick copy.txt"), true, &Reply::Remember, &reply, false);
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);  // no message handled meanwhile
    // Only now are the messages of the task handled, and by then the task they name is already
    // complete.
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kFinishedList, download) != nullptr; }));
    uitest::Pump(10);
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(File("quick copy.txt")))});
    // No row was ever made here, unlike for a download that is followed from its start, which
    // leaves a hidden one.
    EXPECT_EQ(Item(CTransStatusWnd::kWholeList, download), nullptr);
    EXPECT_EQ(List(CTransStatusWnd::kFinishedList)->GetItemIndex(Item(CTransStatusWnd::kFinishedList, download)), 0);
}

TEST_F(TransferPage, FinishedItemOffersOpeningAndDeletingRemovesItsRow) {
    ASSERT_FALSE(Uploaded("report.pdf", 5000).empty());
    ASSERT_FALSE(Uploaded("notes.txt", 5000).empty());
    OpenPage();
    transfer_ui_test::OpenedUrls desktop;
    ShowList(L"TRANSTreeItem_finished");
    EXPECT_EQ(host_->page->GetShownList(), CTransStatusWnd::kFinishedList);
    EXPECT_FALSE(host_->Find(L"TRANS_PublicDiskButtonGroup")->IsVisible());

    // notes.txt was uploaded last, so it is the first row.
    CControlUI* notes = List(CTransStatusWnd::kFinishedList)->GetItemAt(0);
    // The id is read now because the row is gone after the deletion.
    const int notesId = transfer_ui::ItemTaskId(notes);
    ClickOn(notes);
    EXPECT_TRUE(host_->Find(L"TRANS_PublicDiskButtonGroup")->IsVisible());
    EXPECT_TRUE(host_->Find(L"TRANS_PrivateDiskButtonGroup")->IsVisible());
    // A finished task can be neither started nor paused, only deleted or opened.
    EXPECT_FALSE(host_->Find(L"TRANS_ButtonStart")->IsEnabled());
    EXPECT_FALSE(host_->Find(L"TRANS_ButtonPause")->IsEnabled());
    EXPECT_TRUE(host_->Find(L"TRANS_ButtonDelete")->IsEnabled());

    ClickOn(host_->Find(L"TRANS_ButtonOpenFile"));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(File("notes.txt")))});

    ClickOn(host_->Find(L"TRANS_ButtonDelete"));
    // Checked without waiting: the row is removed while the click is being handled. The task
    // manager must have dropped the task as well, not just the page.
    ASSERT_EQ(List(CTransStatusWnd::kFinishedList)->GetCount(), 1);
    EXPECT_EQ(Part(List(CTransStatusWnd::kFinishedList)->GetItemAt(0), L"down_name")->GetText(), L"report.pdf");
    for (const auto& task : CTaskManager::GetInstance()->GetCompletedTasks()) EXPECT_NE(task->GetTaskId(), notesId);
    EXPECT_EQ(CTaskManager::GetInstance()->GetCompletedTasks().size(), 1u);
    // The selection went away with the row, and the buttons for finished files with it.
    EXPECT_FALSE(host_->Find(L"TRANS_PrivateDiskButtonGroup")->IsVisible());
}

// A download held to 64 KB/s is paused and started again with the buttons while it runs.
TEST_F(TransferPage, PauseAndStartButtonsStopAndResumeTheSelectedTask) {
    const std::string fileId = Uploaded("film.mkv", 2 * 1000 * 1000);
    ASSERT_FALSE(fileId.empty());
    // Set before the download is created. At 64 KB/s the 2,000,000 bytes take about 30 seconds, so
    // the task is still running when the buttons are clicked.
    MarletClient::Config.SetMaxDownloadSpeed(64);
    OpenPage();
    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, File("film copy.mkv"));
    ASSERT_TRUE(download);
    CControlUI* row = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        row = Item(CTransStatusWnd::kWholeList, download);
        return row && download->IsRunning() && download->GetTaskPercentage() > 0;
    }));
    // The task can be running before the update that changes its row has been handled, so the icon
    // is waited for separately.
    ASSERT_TRUE(uitest::RunUntil([&] {
        return Part(row, L"LIST_FILE_STATUS")->GetBkImage().find(L"downlist_download.png") != std::wstring::npos;
    }));
    EXPECT_NE(Part(row, L"sudu")->GetText().find(L" KB/S"), std::wstring::npos);

    ClickOn(row);
    EXPECT_TRUE(host_->Find(L"TRANS_ButtonStart")->IsEnabled());
    EXPECT_TRUE(host_->Find(L"TRANS_ButtonPause")->IsEnabled());
    EXPECT_FALSE(host_->Find(L"TRANS_PrivateDiskButtonGroup")->IsVisible());
    ClickOn(host_->Find(L"TRANS_ButtonPause"));
    // The button sets state and priority at once, while the icon follows with a later message.
    EXPECT_EQ(download->GetTaskState(), CTask::kStateStopped);
    EXPECT_EQ(download->GetPriority(), CTask::kPriorityPaused);
    ASSERT_TRUE(uitest::RunUntil([&] {
        return Part(row, L"LIST_FILE_STATUS")->GetBkImage().find(L"downlist_pause.png") != std::wstring::npos;
    }));
    EXPECT_EQ(Part(row, L"sudu")->GetText(), L"");
    // The stopped worker may still be finishing. Once it has ended and its messages are handled,
    // the task must not have been started again.
    CTaskWorkerExecuter::WaitForWorkers();
    uitest::Pump(20);
    EXPECT_FALSE(download->IsStarted());

    ClickOn(host_->Find(L"TRANS_ButtonStart"));
    EXPECT_EQ(download->GetPriority(), CTask::kPriorityUserStarted);
    ASSERT_TRUE(uitest::RunUntil([&] { return download->IsRunning(); }));
    EXPECT_NE(download->GetTaskState(), CTask::kStateCompleted);
}

// Teardown stands for signing out and a second Init for signing in again, both on the same page in
// the same window.
TEST_F(TransferPage, AfterTeardownTheListsAreEmptyAndLaterNewsIsIgnored) {
    ASSERT_FALSE(Uploaded("old.txt", 100).empty());
    OpenPage();
    WriteWholeFile(File("new.txt"), "content");
    const std::shared_ptr<CTask> upload = service_.NewUpload(File("new.txt"));
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kUploadList, upload) != nullptr; }));

    host_->page->Teardown();
    for (int list = 0; list < CTransStatusWnd::kListCount; ++list) EXPECT_EQ(List(list)->GetCount(), 0) << list;
    // The host counts each post, so an unchanged number after UpdateView shows that the view
    // callback is no longer attached.
    const int postedBefore = host_->posted;
    upload->UpdateView();
    EXPECT_EQ(host_->posted, postedBefore);
    // A message already on its way when the user signed out finds nothing to update.
    host_->PostTaskMessage(WM_TRANSFER_NEW_TASK, upload->GetTaskId());
    // The task still exists in the manager and the host still passes messages on, so it is the
    // page that has to ignore them.
    host_->PostTaskMessage(WM_TRANSFER_UPDATE_TASK, upload->GetTaskId());
    uitest::Pump(10);
    for (int list = 0; list < CTransStatusWnd::kListCount; ++list) EXPECT_EQ(List(list)->GetCount(), 0) << list;

    // Signing in again fills the page anew.
    ASSERT_EQ(WaitForTaskEnd(upload), CTask::kStateCompleted);
    // The lists are filled before Init returns, as the count below is checked without pumping:
    // old.txt and new.txt.
    host_->page->Init(host_);
    EXPECT_EQ(List(CTransStatusWnd::kFinishedList)->GetCount(), 2);
    WriteWholeFile(File("later.txt"), "content");
    const std::shared_ptr<CTask> later = service_.NewUpload(File("later.txt"));
    // This row can only come from a message, so Init has attached the view callback again.
    ASSERT_TRUE(uitest::RunUntil([&] { return Item(CTransStatusWnd::kFinishedList, later) != nullptr; }));
    EXPECT_EQ(List(CTransStatusWnd::kFinishedList)->GetItemIndex(Item(CTransStatusWnd::kFinishedList, later)), 0);
}

TEST_F(TransferPage, RowsFollowTheColumnHeader) {
    OpenPage();
    WriteWholeFile(File("wide.txt"), "content");
    const std::shared_ptr<CTask> upload = service_.NewUpload(File("wide.txt"));
    CControlUI* row = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] { return (row = Item(CTransStatusWnd::kWholeList, upload)); }));
    CControlUI* nameColumn = List(CTransStatusWnd::kWholeList)->GetHeader()->GetItemAt(0);
    nameColumn->SetFixedWidth(330);
    // Setting the width in code is followed by the notification sent by hand, which makes the page
    // pass the new width on to its rows.
    host_->GetPaintManager().SendNotify(nameColumn, DUI_MSGTYPE_HEADERCHANGED);
    // The name part is 50 narrower than its column: 330 gives 280.
    EXPECT_EQ(Part(row, L"down_name")->GetFixedWidth(), 280);
}

TEST_F(TransferPage, WithoutItsSkinThePageStaysEmptyAndIgnoresTasks) {
    uitest::App();
    // The folder of the service holds no skin files. The host is created by hand here because
    // OpenPageHost would set the path of the real skin.
    CPaintManagerUI::SetResourcePath(FromLocalPath(service_.Folder().Path()));
    host_ = new PageHost();
    host_->Create(nullptr, L"transfers", UI_WNDSTYLE_FRAME, 0);
    // The path is static and shared by all windows, so it is put back as soon as the page has
    // failed to load.
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    EXPECT_EQ(host_->page->GetCount(), 0);
    host_->page->Init(host_);
    WriteWholeFile(File("lost.txt"), "content");
    ASSERT_TRUE(service_.NewUpload(File("lost.txt")));
    // Init attaches the callback even without lists, so messages do arrive. Handling them must not
    // touch the missing lists, for which GetList returns null.
    ASSERT_TRUE(uitest::RunUntil([&] { return host_->posted > 0; }));
    uitest::Pump(10);
    EXPECT_EQ(host_->page->GetList(CTransStatusWnd::kWholeList), nullptr);
    EXPECT_EQ(host_->page->GetCount(), 0);
}

TEST_F(TransferPage, MessagesForUnknownTasksChangeNothing) {
    OpenPage();
    // No task has been created in this test, so the manager knows none with this id. The messages
    // take the same way as those of the view callbacks.
    host_->PostTaskMessage(WM_TRANSFER_NEW_TASK, 4711);
    host_->PostTaskMessage(WM_TRANSFER_UPDATE_TASK, 4711);
    uitest::Pump(10);
    for (int list = 0; list < CTransStatusWnd::kListCount; ++list) EXPECT_EQ(List(list)->GetCount(), 0) << list;
}

}  // namespace
