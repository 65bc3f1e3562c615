// Uploads and downloads through the real engine against a live marlet-server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "client/marlet_client.h"
#include "client/md5.h"
#include "live_service.h"
#include "transfer/file_splitting.h"
#include "transfer/http_file_transfer.h"
#include "transfer/task_worker_executer.h"

namespace {

class FileTransferTest : public ::testing::Test {
protected:
    LiveService service_;
    std::string File(const std::string& name) const { return service_.Folder().File(name); }
};

TEST_F(FileTransferTest, FilesOfEverySizeComeBackByteIdentical) {
    const std::size_t sizes[] = {1, 102399, 102400, 102401, 250000, 5 * 1000 * 1000};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string original = RandomBytes(size);
        const std::string up = File("up" + std::to_string(size));
        WriteWholeFile(up, original);
        const std::string fileId = service_.Upload(up);
        ASSERT_FALSE(fileId.empty());

        const std::string back = File("back" + std::to_string(size));
        const std::shared_ptr<CTask> download = service_.NewDownload(fileId, back);
        ASSERT_TRUE(download);
        ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
        EXPECT_TRUE(ReadWholeFile(back) == original);
        EXPECT_FALSE(std::filesystem::exists(back + ".tmp"));
    }
}

TEST_F(FileTransferTest, AnEmptyFileIsSkippedWithoutATask) {
    const std::string empty = File("empty");
    WriteWholeFile(empty, "");
    Reply reply;
    MarletClient::FmUploadFiles("1", {empty}, "", &Reply::Remember, &reply);
    EXPECT_EQ(reply.result["code"].asInt(), 0);
    EXPECT_TRUE(CTaskManager::GetInstance()->GetTaskIdList().empty());
}

// After a restart a download adopts the partial file it created, and continues at its end.
TEST_F(FileTransferTest, ARestartedDownloadContinuesFromItsOwnPartialFile) {
    const std::string original = RandomBytes(250000);
    WriteWholeFile(File("source"), original);
    const std::string fileId = service_.Upload(File("source"));
    ASSERT_FALSE(fileId.empty());
    const std::string copy = File("报告 📄.pdf");
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 20);
    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, copy);
    while (LocalFileSize(copy + ".tmp") < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CTaskManager::GetInstance()->Stop(download->GetTaskId());
    CTaskWorkerExecuter::WaitForWorkers();
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    // 300 bytes left of the earlier session: starting anywhere but byte 300 would corrupt the file.
    std::filesystem::resize_file(copy + ".tmp", 300);

    service_.RestartManager();
    const std::shared_ptr<CTask> resumed = CTaskManager::GetInstance()->GetTask(download->GetTaskId());
    ASSERT_TRUE(resumed);
    service_.StartMonitor();
    CTaskManager::GetInstance()->Start(resumed->GetTaskId());
    ASSERT_EQ(WaitForTaskEnd(resumed), CTask::kStateCompleted);
    EXPECT_TRUE(ReadWholeFile(copy) == original);
}

// Something already at a new download's partial file (named so by whoever shared the files, or
// put into a shared download folder by another user) is neither adopted nor followed: the task
// fails, and neither that nor any other file changes.
TEST_F(FileTransferTest, ANewDownloadNeverWritesIntoWhatSitsAtItsPartialFile) {
    WriteWholeFile(File("source"), RandomBytes(5000));
    const std::string fileId = service_.Upload(File("source"));
    ASSERT_FALSE(fileId.empty());
    WriteWholeFile(File("victim"), "victim's bytes");
    const std::string sharedTmp = File("notes.txt.tmp");
    WriteWholeFile(sharedTmp, "a file shared as notes.txt.tmp");
    const std::string linked = File("report.pdf");
    std::filesystem::create_symlink(File("victim"), linked + ".tmp");

    for (const std::string& target : {File("notes.txt"), linked}) {
        SCOPED_TRACE(target);
        const std::shared_ptr<CTask> download = service_.NewDownload(fileId, target);
        ASSERT_TRUE(download);
        EXPECT_EQ(WaitForTaskEnd(download), CTask::kStateDeleted);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
    }
    EXPECT_EQ(ReadWholeFile(sharedTmp), "a file shared as notes.txt.tmp");
    EXPECT_TRUE(std::filesystem::is_symlink(linked + ".tmp"));
    EXPECT_EQ(ReadWholeFile(File("victim")), "victim's bytes");
}

// The pause cuts a range short mid-way and the partial file written before it is resumed. The
// rate is limited so that the pause lands well before the end even when this thread is starved:
// unlimited, one range can carry the download from 41 % to the end.
TEST_F(FileTransferTest, PausedDownloadResumesWhereItStopped) {
    const std::string original = RandomBytes(5 * 1000 * 1000);
    WriteWholeFile(File("big"), original);
    const std::string fileId = service_.Upload(File("big"));
    ASSERT_FALSE(fileId.empty());
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 2500);
    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, File("big.copy"));
    while (download->GetTaskPercentage() < 30 && download->GetTaskState() != CTask::kStateCompleted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CTaskManager::GetInstance()->Stop(download->GetTaskId());
    CTaskWorkerExecuter::WaitForWorkers();
    const std::int64_t partial = LocalFileSize(File("big.copy.tmp"));
    EXPECT_GE(partial, 1 << 20);
    EXPECT_LT(partial, static_cast<std::int64_t>(original.size()));
    EXPECT_TRUE(ReadWholeFile(File("big.copy.tmp")) == original.substr(0, partial));

    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    CTaskManager::GetInstance()->Start(download->GetTaskId());
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    EXPECT_TRUE(ReadWholeFile(File("big.copy")) == original);
}

// Seconds from start until the task has completed.
double SecondsToEnd(const std::shared_ptr<CTask>& task, std::chrono::steady_clock::time_point start) {
    EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Loosely measured here (the benchmark holds the strict figures): a limit holds both directions
// to its rate, the speed shown follows, and a new limit reaches a running task at once.
TEST_F(FileTransferTest, SpeedLimitsHoldTransfersToTheirRate) {
    constexpr int kLimit = 1000;  // KB/s
    const std::string original = RandomBytes(3 * 1000 * 1000);
    const double expectedSeconds = static_cast<double>(original.size()) / (kLimit * 1024.0);
    WriteWholeFile(File("limited"), original);
    CTaskManager::GetInstance()->ApplySpeedLimits(kLimit, kLimit);

    auto start = std::chrono::steady_clock::now();
    const std::shared_ptr<CTask> upload = service_.NewUpload(File("limited"));
    service_.StartMonitor();
    EXPECT_NEAR(SecondsToEnd(upload, start), expectedSeconds, expectedSeconds * 0.3);

    start = std::chrono::steady_clock::now();
    const std::shared_ptr<CTask> download = service_.NewDownload(upload->GetFileId(), File("limited.copy"));
    std::this_thread::sleep_for(std::chrono::duration<double>(expectedSeconds / 2));
    EXPECT_NEAR(download->GetTrransfSpeed(), kLimit, kLimit * 0.3);
    EXPECT_NEAR(SecondsToEnd(download, start), expectedSeconds, expectedSeconds * 0.3);
    EXPECT_TRUE(ReadWholeFile(File("limited.copy")) == original);

    // 50 KB/s would take a minute; lifting the limit mid-way finishes it in moments.
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 50);
    start = std::chrono::steady_clock::now();
    const std::shared_ptr<CTask> slow = service_.NewDownload(upload->GetFileId(), File("lifted.copy"));
    while (slow->GetTaskPercentage() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    EXPECT_LT(SecondsToEnd(slow, start), 20);
    EXPECT_TRUE(ReadWholeFile(File("lifted.copy")) == original);
}

TEST_F(FileTransferTest, AnExistingLocalFileIsLeftUntouched) {
    WriteWholeFile(File("source"), RandomBytes(5000));
    const std::string fileId = service_.Upload(File("source"));
    WriteWholeFile(File("mine"), "my own file");
    const std::shared_ptr<CTask> download = service_.NewDownload(fileId, File("mine"));
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    EXPECT_EQ(download->GetTaskPercentage(), 100);
    EXPECT_EQ(ReadWholeFile(File("mine")), "my own file");
    EXPECT_FALSE(std::filesystem::exists(File("mine.tmp")));
}

TEST_F(FileTransferTest, UploadContinuesFromTheServicesOffset) {
    const std::string original = RandomBytes(250000);
    const std::string path = File("resumed");
    WriteWholeFile(path, original);

    // An earlier session sent two pieces and kept the upload's server-side name.
    Json::Value headers(Json::objectValue);
    ASSERT_EQ(MarletClient::GetFromUserSession(headers), 1);
    Json::Value verify;
    MarletClient::FmUploadVerify("1", "resumed", static_cast<long long>(original.size()), verify);
    ASSERT_EQ(verify["code"].asInt(), 0);
    Json::Value state;
    MarletClient::FmUploadState("", state);
    const std::string sname = state["sname"].asString();
    headers["f_pid"] = "1";
    headers["f_name"] = "cmVzdW1lZA==";  // "resumed"
    headers["f_mime"] = "";
    headers["s_name"] = sname;
    headers["md5"] = MD5(original).HexDigest();
    for (std::int64_t offset : {std::int64_t{0}, kPieceSize}) {
        headers["skip"] = std::to_string(offset);
        const std::optional<std::string> piece = SplitFilePiece(File("pieces"), path, offset, kPieceSize);
        ASSERT_TRUE(piece);
        Json::Value answer;
        MultiFormPost(MarletClient::client, MarletClient::GetRequestURL("/fm/upload"), Json::Value(Json::objectValue),
                      headers, {*piece}, answer);
        ASSERT_EQ(answer["code"].asInt(), 0);
    }

    ViewRecorder views;
    const std::shared_ptr<CTask> upload = service_.NewUpload(path);
    ASSERT_TRUE(upload);
    upload->SetPreSName(sname);
    service_.StartMonitor();
    ASSERT_EQ(WaitForTaskEnd(upload), CTask::kStateCompleted);
    for (const ViewEvent& event : views.Events()) {
        if (event.taskId != upload->GetTaskId()) continue;
        EXPECT_TRUE(event.percentage == 0 || event.percentage >= 81) << event.percentage;
    }

    const std::shared_ptr<CTask> download = service_.NewDownload(upload->GetFileId(), File("back"));
    ASSERT_EQ(WaitForTaskEnd(download), CTask::kStateCompleted);
    EXPECT_TRUE(ReadWholeFile(File("back")) == original);
}

TEST(FileSplittingTest, PiecesAreCutAtTheirOffsetsAndNamedAfterThePath) {
    TempFolder folder;
    const std::string source = folder.File("source");
    const std::string original = RandomBytes(250000);
    WriteWholeFile(source, original);
    const std::string firstName = PieceFilePath(folder.Path().string(), source, 0);
    EXPECT_EQ(firstName, folder.File("split_file_" + Md5Hex(source) + ".0"));

    const struct {
        std::int64_t offset;
        std::size_t bytes;
    } pieces[] = {{0, 102400}, {102400, 102400}, {204800, 45200}};
    for (const auto& expected : pieces) {
        const std::optional<std::string> piece =
            SplitFilePiece(folder.Path().string(), source, expected.offset, kPieceSize);
        ASSERT_TRUE(piece);
        EXPECT_TRUE(ReadWholeFile(*piece) ==
                    original.substr(static_cast<std::size_t>(expected.offset), expected.bytes));
    }
    EXPECT_FALSE(SplitFilePiece(folder.Path().string(), source, 250000, kPieceSize));
    EXPECT_FALSE(SplitFilePiece(folder.Path().string(), folder.File("missing"), 0, kPieceSize));
}

// A piece holds part of the user's file: readable by this user alone whatever the umask, never
// written through a link found at its name, and never cut into the shared temp folder.
TEST(FileSplittingTest, PiecesArePrivateNewFilesInTheGivenFolderOnly) {
    TempFolder folder;
    const std::string source = folder.File("报告 📄.pdf");
    WriteWholeFile(source, RandomBytes(5000));
    WriteWholeFile(folder.File("victim"), "victim's bytes");
    std::filesystem::create_symlink(folder.File("victim"), PieceFilePath(folder.Path().string(), source, 0));
    const mode_t previous = ::umask(022);
    const std::optional<std::string> piece = SplitFilePiece(folder.Path().string(), source, 0, kPieceSize);
    ::umask(previous);
    ASSERT_TRUE(piece);
    EXPECT_FALSE(std::filesystem::is_symlink(*piece));
    EXPECT_EQ(std::filesystem::status(*piece).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(ReadWholeFile(*piece) == ReadWholeFile(source));
    EXPECT_EQ(ReadWholeFile(folder.File("victim")), "victim's bytes");

    EXPECT_FALSE(SplitFilePiece("", source, 0, kPieceSize));
}

}  // namespace
