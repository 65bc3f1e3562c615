#include "transfer/task.h"
#include "transfer/task_worker_executer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "client/json_http_client.h"
#include "transfer/client_link.h"
#include "transfer/service_link.h"
#include "transfer/task_executer.h"
#include "transfer/task_sink.h"
#include "transfer_test_support.h"

namespace {

// These tasks report to the program's manager and reach the service through the program's link,
// as the manager's own tasks do.
ClientLink clientLink;

std::shared_ptr<CTask> MakeDownload(int id, int background = 0, int type = CTask::kTypeFile) {
    return std::make_shared<CTask>(*CTaskManager::GetInstance(), clientLink, id, "DownLoad for 7", 0, "7", "a.txt", "",
                                   "/tmp/a.txt", false, CTask::kStateStopped, 0, "", background, type);
}

std::shared_ptr<CTask> MakeUpload(int id, const std::string& path) {
    return std::make_shared<CTask>(*CTaskManager::GetInstance(), clientLink, id, "upload x", 0, "-1", "x", "5", path,
                                   true, CTask::kStateStopped, 0, "", 0, CTask::kTypeFile);
}

TEST(Task, ChangePercentageKeepsOnlyValuesFromZeroToHundred) {
    ViewRecorder view;
    auto task = MakeDownload(1);
    task->ChangePercentage(40);
    const struct {
        int value;
        int expected;
        int updates;
    } cases[] = {{101, 40, 1}, {-1, 40, 1}, {100, 100, 2}, {0, 0, 3}};
    for (const auto& c : cases) {
        task->ChangePercentage(c.value);
        EXPECT_EQ(task->GetTaskPercentage(), c.expected) << c.value;
        EXPECT_EQ(view.UpdatesOf(1), c.updates) << c.value;
    }
}

TEST(Task, BackgroundTaskNeverReachesTheView) {
    ViewRecorder view;
    auto task = MakeDownload(-9, 1, CTask::kTypeThumbnail);
    task->ChangeState(CTask::kStateCompleted);
    task->ChangePercentage(100);
    EXPECT_TRUE(view.Events().empty());
}

TEST(Task, DeletedStateCountsAsToBeDeleted) {
    auto task = MakeDownload(1);
    EXPECT_FALSE(task->IsToBeDelete());
    task->ChangeState(CTask::kStateDeleted);
    EXPECT_TRUE(task->IsToBeDelete());
    auto other = MakeDownload(2);
    other->SetToBeDelete();
    EXPECT_TRUE(other->IsToBeDelete());
    EXPECT_EQ(other->GetTaskState(), CTask::kStateDeleted);
}

TEST(Task, ExecutorFollowsDirectionAndType) {
    EXPECT_EQ(ExecuterKindOf(*MakeUpload(1, "/nonexistent")), TaskExecuterKind::Upload);
    EXPECT_EQ(ExecuterKindOf(*MakeDownload(2)), TaskExecuterKind::FileDownload);
    EXPECT_EQ(ExecuterKindOf(*MakeDownload(-3, 1, CTask::kTypeThumbnail)), TaskExecuterKind::ThumbDownload);
}

TEST(Task, UploadSizeIsTheLocalFileSizeBeyondFourGigabytes) {
    TempFolder folder;
    const std::string path = folder.File("big.bin");
    std::ofstream(path).put('x');
    const std::uintmax_t size = 5ull << 30;
    std::filesystem::resize_file(path, size);  // sparse: no disk space used
    EXPECT_EQ(MakeUpload(1, path)->GetTaskFileSize(), static_cast<std::int64_t>(size));
    EXPECT_EQ(MakeUpload(2, folder.File("missing"))->GetTaskFileSize(), 0);
}

// Hashing a file nobody can read to its end yet (a pipe stands in for a slow, huge file) holds
// no lock: the task's other calls go on meanwhile.
TEST(Task, HashingHoldsNoLockOfTheTask) {
    TempFolder folder;
    const std::string pipe = folder.File("pipe");
    std::ofstream(pipe) << "x";
    const auto task = MakeUpload(1, pipe);  // measured as a regular file, hashed as a pipe
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string md5;
    std::thread hashing([&] { md5 = task->GetFileMD5(); });
    std::ofstream writer(pipe, std::ios::binary);  // opens once the hashing has opened the pipe
    task->SetPreSName("s1");
    EXPECT_EQ(task->GetPreSName(), "s1");
    EXPECT_EQ(task->GetFileId(), "-1");
    task->Stop();
    writer << "abc";
    writer.close();
    hashing.join();
    EXPECT_EQ(md5, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Task, TransferredSizeGivesPercentageFromTheChunkOffset) {
    TempFolder folder;
    const std::string path = folder.File("f.bin");
    std::ofstream(path) << std::string(1000, 'a');
    auto task = MakeUpload(1, path);
    task->SetSkipOnStart(500);
    task->AddTransferedSize(250);
    EXPECT_EQ(task->GetTaskPercentage(), 75);
    // An empty file has no meaningful percentage; nothing divides by its size.
    auto empty = MakeUpload(2, folder.File("missing"));
    empty->AddTransferedSize(10);
    EXPECT_EQ(empty->GetTaskPercentage(), 0);
}

TEST(Task, FileMd5IsCachedAndRetriedWhenUnreadable) {
    TempFolder folder;
    const std::string path = folder.File("f.txt");
    auto task = MakeUpload(1, path);
    EXPECT_EQ(task->GetFileMD5(), "");
    std::ofstream(path) << "abc";
    EXPECT_EQ(task->GetFileMD5(), "900150983cd24fb0d6963f7d28e17f72");
    std::ofstream(path) << "changed";
    EXPECT_EQ(task->GetFileMD5(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Task, RunsWithoutProgressDeferTheNextStartWithAGrowingCappedPause) {
    auto task = MakeDownload(1);
    EXPECT_TRUE(task->IsDueToStart());
    std::vector<long> pauses;
    for (int run = 0; run < 9; ++run) {
        task->RecordRunProgress(false);
        pauses.push_back(static_cast<long>(task->GetRetryPause().count()));
    }
    EXPECT_EQ(pauses, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
    EXPECT_FALSE(task->IsDueToStart());
    task->RecordRunProgress(true);
    EXPECT_TRUE(task->IsDueToStart());
    EXPECT_EQ(task->GetRetryPause().count(), 0);
}

// Whatever a worker body throws ends its run for a paced retry; the next run can start.
TEST(TaskWorker, AThrowingBodyEndsItsRunForARetry) {
    for (const TaskExecuterKind kind : {TaskExecuterKind::FileDownload, TaskExecuterKind::Upload}) {
        SetTaskExecuterFactory(kind, [](const std::shared_ptr<CTask>& task) {
            return std::make_shared<CTaskWorkerExecuter>(
                task, [](const std::shared_ptr<CTask>&, CTask::RunToken) { throw std::runtime_error("reply"); });
        });
    }
    for (const auto& task : {MakeDownload(1), MakeUpload(2, "/nonexistent")}) {
        task->Start();
        CTaskWorkerExecuter::WaitForWorkers();
        EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);
        EXPECT_FALSE(task->IsRunning());
        EXPECT_FALSE(task->HasLiveWorker());
        EXPECT_GT(task->GetRetryPause().count(), 0);
    }
    SetTaskExecuterFactory(TaskExecuterKind::FileDownload, nullptr);
    SetTaskExecuterFactory(TaskExecuterKind::Upload, nullptr);
}

// A link of the test's own, signed in or not, to a remote file of 10 bytes; no service is behind it
// and none of the runs below reaches one.
class OfflineLink : public ServiceLink {
public:
    explicit OfflineLink(bool signedIn) : signedIn_(signedIn) {}
    bool StampSession(Json::Value& headers) override {
        if (signedIn_) headers["usr_token"] = "t";
        return signedIn_;
    }
    std::string RequestUrl(const std::string& path) override { return "http://127.0.0.1:9" + path; }
    const CJsonHttpClient& HttpClient() override { return client_; }
    void VerifyUpload(const std::string&, const std::string&, std::int64_t, Json::Value& reply) override {
        reply["code"] = 1;
    }
    void UploadState(const std::string&, Json::Value& reply) override { reply["code"] = 1; }
    bool PinRequestSizes() override { return false; }
    std::string TempFolder() override { return std::filesystem::temp_directory_path().string(); }
    int MaxRetry() override { return 0; }
    std::int64_t QueryRemoteFileSize(const std::string&) override { return 10; }
    int MaxUploadSpeed() override { return 0; }
    int MaxDownloadSpeed() override { return 0; }
    void SetMaxSpeeds(int, int) override {}
    std::string TaskDatabaseFolder() override { return ""; }
    std::optional<std::string> TaskDatabaseFile(const std::string&) override { return std::nullopt; }

private:
    const bool signedIn_;
    CJsonHttpClient client_;
};

// Records every save: what the row would hold, and whether the task's lock was held meanwhile
// (the manager's save takes its list mutex, which is never taken under a task's lock).
class RecordingSink : public TaskSink {
public:
    struct Save {
        int state;
        int percentage;
        bool underTaskLock;
    };
    void TaskChanged(CTask&) override {}
    void SaveTask(CTask& task) override {
        bool underTaskLock = false;
        std::thread([&] {
            const std::unique_lock probe(task.GetLock(), std::try_to_lock);
            underTaskLock = !probe.owns_lock();
        }).join();
        std::lock_guard lock(mutex_);
        saves_.push_back({task.GetTaskState(), task.GetTaskPercentage(), underTaskLock});
    }
    std::vector<Save> Saves() const {
        std::lock_guard lock(mutex_);
        return saves_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Save> saves_;
};

// The built-in executors end a run in each of these ways before any request; each ending must
// reach the task's own sink exactly once, after the final state is set and outside the task's
// lock, or the row keeps the running state over a restart (or the save deadlocks the manager).
TEST(TaskWorker, EveryEndOfARunIsSavedOnceToTheTasksOwnSinkOutsideItsLock) {
    TempFolder folder;
    const std::string taken = folder.File("taken.bin");
    std::ofstream(taken) << "x";
    const struct {
        const char* name;
        bool upload;
        bool signedIn;
        std::string localPath;
        int state;
        int percentage;
    } cases[] = {
        {"download without a session", false, false, folder.File("a.bin"), CTask::kStateStopped, 0},
        {"download into a missing folder", false, true, folder.File("none/a.bin"), CTask::kStateDeleted, 0},
        {"download onto a taken name", false, true, taken, CTask::kStateCompleted, 100},
        {"upload of a missing file", true, true, folder.File("gone.bin"), CTask::kStateStopped, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineLink link(c.signedIn);
        RecordingSink sink;
        const auto task =
            std::make_shared<CTask>(sink, link, 1, "t", 0, c.upload ? "-1" : "7", "a.bin", "5", c.localPath, c.upload,
                                    CTask::kStateStopped, 0, "", 0, CTask::kTypeFile);
        task->Start();
        CTaskWorkerExecuter::WaitForWorkers();
        EXPECT_EQ(task->GetTaskState(), c.state);
        const std::vector<RecordingSink::Save> saves = sink.Saves();
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].state, c.state);
        EXPECT_EQ(saves[0].percentage, c.percentage);
        EXPECT_FALSE(saves[0].underTaskLock);
    }
}

class TaskRuns : public ::testing::Test {
protected:
    ViewRecorder view_;
    FakeRuns runs_;
};

TEST_F(TaskRuns, StartOnAStartedTaskCreatesNoSecondExecutor) {
    auto task = MakeDownload(1);
    task->Start();
    task->Start();
    EXPECT_EQ(runs_.Launched().size(), 1u);
    EXPECT_EQ(task->GetTaskState(), CTask::kStateRunning);
    EXPECT_TRUE(task->IsRunning());
    runs_.Finish(1, CTask::kStateCompleted);
    EXPECT_EQ(task->GetTaskState(), CTask::kStateCompleted);
    EXPECT_FALSE(task->IsRunning());
}

TEST_F(TaskRuns, StopPausesAndTheRunEndsWithoutTouchingTheTask) {
    auto task = MakeDownload(1);
    task->Start();
    task->Stop();
    EXPECT_FALSE(task->IsRunning());
    EXPECT_EQ(task->GetPriority(), CTask::kPriorityPaused);
    runs_.Finish(1, CTask::kStateCompleted);
    EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);
}

TEST_F(TaskRuns, ARestartWaitsForTheEarlierWorkerAndAStaleRunCannotEndTheNextOne) {
    auto task = MakeDownload(1);
    task->Start();
    const CTask::RunToken first = task->GetCurrentRun();
    task->SetStartState(false);  // paused while the first worker still winds down
    task->Start();
    EXPECT_EQ(runs_.Launched().size(), 1u);  // the first worker could still write
    EXPECT_FALSE(task->IsRunning());

    runs_.Finish(1, CTask::kStateCompleted);
    CTaskWorkerExecuter::WaitForWorkers();
    EXPECT_FALSE(task->HasLiveWorker());
    task->Start();
    EXPECT_EQ(runs_.Launched().size(), 2u);
    EXPECT_FALSE(task->IsRunActive(first));
    task->EndRun(first);
    EXPECT_TRUE(task->IsRunning());
    EXPECT_TRUE(task->IsRunActive(task->GetCurrentRun()));
    runs_.Finish(1, CTask::kStateCompleted);
    EXPECT_FALSE(task->IsRunning());
}

}  // namespace
