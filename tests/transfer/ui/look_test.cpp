// Pictures for a look: the transfer page with running, paused and finished transfers, and the
// floating window folded and unfolded (build/<dir>/test/transfers_*.png).
#include "live_service.h"
#include "page_host.h"

#include "client/marlet_client.h"
#include "transfer/ui/TransStatusItems.h"

#include <gtest/gtest.h>

namespace {

// Two uploads fill the finished list, then a running download, a stopped download and a stopped
// upload fill the others. The assertions only make sure that each state is reached and each
// picture is written; how it looks is left to the eye.
TEST(TransfersLook, PageAndFloatingWindowArePictured) {
    LiveService service;
    auto file = [&](const std::string& name) { return service.Folder().File(name); };
    WriteWholeFile(file("年度报告.pdf"), RandomBytes(300000));
    WriteWholeFile(file("holiday.jpg"), RandomBytes(1500000));
    const std::string reportId = service.Upload(file("年度报告.pdf"));
    const std::string holidayId = service.Upload(file("holiday.jpg"));
    ASSERT_FALSE(reportId.empty());
    ASSERT_FALSE(holidayId.empty());

    transfer_ui_test::FloatHost floatHost;
    FloatWnd* floating = transfer_ui_test::OpenFloatWnd(&floatHost);
    transfer_ui_test::PageHost* host = transfer_ui_test::OpenPageHost();
    host->page->Init(host);
    // Both downloads are created under this limit, and the shared setting is restored right after.
    // At 96 KB/s the 1,500,000 bytes last about 15 seconds, long enough for the pictures.
    MarletClient::Config.SetMaxDownloadSpeed(96);
    const auto running = service.NewDownload(holidayId, file("holiday copy.jpg"));
    const auto paused = service.NewDownload(reportId, file("报告副本.pdf"));
    MarletClient::Config.SetMaxDownloadSpeed(INT_MAX);
    CTaskManager::GetInstance()->Stop(paused->GetTaskId());
    // The name holds what DuiLib's text markup would read as bold tags, so the picture shows how
    // such a name is drawn.
    WriteWholeFile(file("<b>notes<b>.txt"), RandomBytes(50000));
    const auto waiting = service.NewUpload(file("<b>notes<b>.txt"));
    CTaskManager::GetInstance()->Stop(waiting->GetTaskId());
    ASSERT_TRUE(uitest::RunUntil([&] { return running->IsRunning() && running->GetTaskPercentage() >= 10; }));
    // The condition never holds, so this just handles events until the time is up.
    uitest::RunUntil([] { return false; }, 1200);  // a speed to show

    const std::string folder = MARLET_BINARY_DIR "/test/";
    host->GetPaintManager().UpdateLayout();
    EXPECT_TRUE(uitest::GrabToPng(host->GetHWND(), folder + "transfers_page.png"));
    EXPECT_TRUE(floating->IsUnfolded());
    EXPECT_TRUE(uitest::GrabToPng(floating->GetHWND(), folder + "transfers_float_unfolded.png"));
    uitest::Click(host->GetHWND(), uitest::Centre(host->Find(L"TRANSTreeItem_finished")));
    uitest::Pump();
    uitest::Click(host->GetHWND(), uitest::Centre(host->page->GetList(CTransStatusWnd::kFinishedList)->GetItemAt(0)));
    uitest::Pump();
    host->GetPaintManager().UpdateLayout();
    EXPECT_TRUE(uitest::GrabToPng(host->GetHWND(), folder + "transfers_page_finished.png"));

    // None of the three has finished, and the floating window folds only once no transfer is left
    // to show.
    for (const auto& task : {running, paused, waiting}) CTaskManager::GetInstance()->Delete(task->GetTaskId());
    ASSERT_TRUE(uitest::RunUntil([&] { return !floating->IsUnfolded(); }));
    EXPECT_TRUE(uitest::GrabToPng(floating->GetHWND(), folder + "transfers_float_folded.png"));
    // Closing the host calls Teardown again through OnFinalMessage, so the page has to bear a
    // second call.
    host->page->Teardown();
    transfer_ui_test::CloseHost(host);
    transfer_ui_test::CloseHost(floating);
}

}  // namespace
