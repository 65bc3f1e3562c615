/*
 * Exercises the scheduling of transfer tasks without transferring anything: FakeRuns stands in for
 * the workers and notes which tasks were launched, and ViewRecorder notes what the user interface
 * is told. Most tests create tasks, call RunMonitorPass by hand and end runs with Finish, which
 * makes each scheduling step repeatable. Others use real threads, to race the user's choices
 * against the passes or to run the monitor as the program does. The login tests also compare the
 * tasks in memory with the rows in the database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

#include "transfer/sqlite_db.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer_test_support.h"

namespace {

// The order of the members matters. folder_ comes first because manager_ opens its database there,
// and manager_ comes last so that it is destroyed while the recorders and the folder still exist.
class TaskMonitorTest : public ::testing::Test {
protected:
    // The remote id is the same for each call; the local path is what makes the tasks distinct.
    std::shared_ptr<CTask> Download(const std::string& name) {
        return manager_->CreateNewDownloadTask("7", "/d/" + name, false, nullptr, nullptr, false);
    }
    // No file is written at this path, since the faked runs do not read it.
    std::shared_ptr<CTask> Upload(const std::string& name) {
        return manager_->CreateNewUploadTask("9", folder_.File(name), "", nullptr, nullptr);
    }
    // The task gets the negated file id as its own id, so Thumb(101) is listed as -101.
    std::shared_ptr<CTask> Thumb(int fileId) {
        return manager_->CreateImmediatelyDownloadTask(std::to_string(fileId), folder_.File(std::to_string(fileId)),
                                                       nullptr, nullptr);
    }
    static std::vector<int> Ids(const CTaskManager::TaskList& tasks) {
        std::vector<int> ids;
        for (const auto& task : tasks) ids.push_back(task->GetTaskId());
        return ids;
    }

    TempFolder folder_;
    ViewRecorder view_;
    FakeRuns runs_;
    ManagerSession manager_{folder_.File("user.db")};
};

// Two uploads, two downloads and one thumbnail may run at once, five in all. The second pass must
// add nothing. Among thumbnails the highest id is the lowest file number, as -101 is greater than
// -102.
TEST_F(TaskMonitorTest, StartsWithinTheLimitsNewestFirst) {
    const auto d1 = Download("1"), d2 = Download("2"), d3 = Download("3");
    const auto u1 = Upload("u1"), u2 = Upload("u2"), u3 = Upload("u3");
    const auto t1 = Thumb(101), t2 = Thumb(102);
    manager_->RunMonitorPass();
    manager_->RunMonitorPass();

    EXPECT_EQ(manager_->GetCurrentUploadThreads(), 2);
    EXPECT_EQ(manager_->GetCurrentDownloadThreads(), 2);
    EXPECT_EQ(manager_->GetCurrentIMDownloadThreads(), 1);
    EXPECT_EQ(manager_->GetCurrentRunningTaskThreads(), 5);
    // Highest ids first: the newest uploads and downloads, and the thumbnail of file 101 (-101).
    const std::vector<int> launched = runs_.Launched();
    const std::vector<int> expected = {u3->GetTaskId(), u2->GetTaskId(), d3->GetTaskId(), d2->GetTaskId(),
                                       t1->GetTaskId()};
    EXPECT_EQ(launched, expected);
    EXPECT_EQ(d1->GetTaskState(), CTask::kStateStopped);

    // Ending d3 frees one of the two download slots, and a single pass hands it to d1, the only
    // download still waiting.
    runs_.Finish(d3->GetTaskId(), CTask::kStateCompleted);
    manager_->RunMonitorPass();
    EXPECT_TRUE(d1->IsRunning());
    EXPECT_EQ(manager_->GetCurrentDownloadThreads(), 2);
}

TEST_F(TaskMonitorTest, QueriesSplitTasksByKindAndState) {
    const auto d1 = Download("1"), d2 = Download("2");
    const auto u1 = Upload("u1");
    Thumb(5);
    // Completed before the first pass, so d2 is not launched and appears only in the full list and
    // among the tasks not running.
    d2->ChangeState(CTask::kStateCompleted);
    manager_->RunMonitorPass();
    EXPECT_EQ(Ids(manager_->GetDownloadingTasks()), std::vector<int>{d1->GetTaskId()});
    EXPECT_EQ(Ids(manager_->GetUploadingTasks()), std::vector<int>{u1->GetTaskId()});
    EXPECT_EQ(Ids(manager_->GetRunningTasks()), (std::vector<int>{-5, d1->GetTaskId(), u1->GetTaskId()}));
    EXPECT_EQ(manager_->GetNotRuningTaskIdList(), std::vector<int>{d2->GetTaskId()});
    EXPECT_EQ(manager_->GetTaskIdList(), (std::vector<int>{-5, d1->GetTaskId(), d2->GetTaskId(), u1->GetTaskId()}));
}

// Start alone launches nothing: it marks the task as running with the highest priority. The first
// pass finds no worker behind that state and sets it back to stopped, and the second launches it
// like other waiting tasks.
TEST_F(TaskMonitorTest, PausedTasksStayUntilTheUserStartsThemAfterTwoPasses) {
    const auto task = Download("1");
    manager_->Stop(task->GetTaskId());
    // Several passes, to show that a paused task is skipped each time and not merely delayed.
    for (int pass = 0; pass < 3; ++pass) manager_->RunMonitorPass();
    EXPECT_TRUE(runs_.Launched().empty());

    manager_->Start(task->GetTaskId());
    EXPECT_EQ(task->GetTaskState(), CTask::kStateRunning);
    EXPECT_EQ(task->GetPriority(), INT_MAX);
    EXPECT_FALSE(task->IsRunning());
    manager_->RunMonitorPass();
    EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);  // running without a worker
    EXPECT_FALSE(task->IsRunning());
    manager_->RunMonitorPass();
    EXPECT_TRUE(task->IsRunning());
}

// A run that made no progress is held back for a while, so three passes in quick succession leave
// the count at one launch. Start lifts the delay, after which the usual two passes are needed.
TEST_F(TaskMonitorTest, AFruitlessRunIsNotRestartedUntilDueOrStartedByTheUser) {
    const auto task = Download("1");
    manager_->RunMonitorPass();
    task->RecordRunProgress(false);
    runs_.Finish(task->GetTaskId(), CTask::kStateStopped);
    for (int pass = 0; pass < 3; ++pass) manager_->RunMonitorPass();
    EXPECT_EQ(runs_.Launched().size(), 1u);
    manager_->Start(task->GetTaskId());
    manager_->RunMonitorPass();
    manager_->RunMonitorPass();
    EXPECT_TRUE(task->IsRunning());
}

// The user's pause or delete lands at any moment of the monitor's passes: the task ends as the
// user chose, is never revived and never runs twice.
TEST_F(TaskMonitorTest, PauseAndDeleteRacingTheMonitorLeaveTheUsersChoice) {
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Even rounds pause the task and odd rounds delete it.
        const bool remove = round % 2 == 1;
        const auto task = Download("race" + std::to_string(round));
        const int id = task->GetTaskId();
        std::atomic<bool> chosen{false};
        std::thread monitor([&] {
            // Makes at least four passes and goes on until the choice has been made, so passes are
            // still running when it lands. The three passes that follow would revive the task if
            // anything could.
            for (int pass = 0; pass < 4 || !chosen; ++pass) manager_->RunMonitorPass();
            for (int pass = 0; pass < 3; ++pass) manager_->RunMonitorPass();
        });
        // Waits between 0 and 300 microseconds to move the choice across the passes. Seven delays
        // against two kinds of choice means that both kinds meet each delay within 14 rounds.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 7)));
        if (remove) {
            manager_->Delete(id);
        } else {
            manager_->Stop(id);
        }
        chosen = true;
        monitor.join();
        const std::vector<int> launched = runs_.Launched();
        // Either 0 or 1 is right, depending on whether a pass launched the task before the choice.
        EXPECT_LE(std::count(launched.begin(), launched.end(), id), 1);
        runs_.Finish(id, CTask::kStateCompleted);  // a run launched before the choice ends now
        // The run reported completion after the user's choice, and the choice still wins.
        EXPECT_EQ(task->GetTaskState(), remove ? CTask::kStateDeleted : CTask::kStateStopped);
        EXPECT_FALSE(task->IsRunning());
        if (!remove) {
            EXPECT_EQ(task->GetPriority(), CTask::kPriorityPaused);
        }
        // Deleted and paused file tasks stay in the list, so each round clears its own before the
        // next begins.
        manager_->DeleteFromTaskList(id);
    }
}

// With u1 paused, the other two uploads take both slots. Starting u1 gives it the highest priority
// but does not push out a running task: three passes leave it waiting, and it starts in the first
// pass after u3 ends.
TEST_F(TaskMonitorTest, AUserStartedUploadWaitsForAFreeSlot) {
    const auto u1 = Upload("u1"), u2 = Upload("u2"), u3 = Upload("u3");
    manager_->Stop(u1->GetTaskId());
    manager_->RunMonitorPass();
    ASSERT_TRUE(u2->IsRunning() && u3->IsRunning());
    manager_->Start(u1->GetTaskId());
    for (int pass = 0; pass < 3; ++pass) manager_->RunMonitorPass();
    EXPECT_FALSE(u1->IsRunning());
    runs_.Finish(u3->GetTaskId(), CTask::kStateCompleted);
    manager_->RunMonitorPass();
    EXPECT_TRUE(u1->IsRunning());
}

TEST_F(TaskMonitorTest, FinishedThumbnailsLeaveTheListDeletedFilesStay) {
    const auto file = Download("1");
    // These pointers keep the two tasks readable after the manager has dropped them from its list.
    const auto done = Thumb(11), failed = Thumb(12);
    manager_->RunMonitorPass();  // starts the file download and the thumbnail of file 11
    runs_.Finish(-11, CTask::kStateCompleted);
    manager_->RunMonitorPass();  // removes -11, starts -12
    // A thumbnail that ends as deleted is dropped just like a completed one.
    runs_.Finish(-12, CTask::kStateDeleted);
    manager_->Delete(file->GetTaskId());
    // The file was deleted while its run was still going, so the late completion must not replace
    // the deleted state.
    runs_.Finish(file->GetTaskId(), CTask::kStateCompleted);
    manager_->RunMonitorPass();
    EXPECT_EQ(manager_->GetTaskIdList(), std::vector<int>{file->GetTaskId()});
    EXPECT_EQ(file->GetTaskState(), CTask::kStateDeleted);
    EXPECT_EQ(done->GetTaskState(), CTask::kStateCompleted);
    EXPECT_EQ(failed->GetTaskState(), CTask::kStateDeleted);
}

// code starts at -1, so a 0 seen later must have come from a reply. taskId keeps its earlier value
// when a reply has no task_id.
struct ThumbReply {
    int calls = 0;
    int code = -1;
    int taskId = 0;
};

// Matches the manager's callback form; context is the ThumbReply handed over with the request and
// must outlive it.
void RememberThumb(Json::Value& result, void* context) {
    auto* reply = static_cast<ThumbReply*>(context);
    ++reply->calls;
    reply->code = result["code"].asInt();
    if (result.isMember("task_id")) reply->taskId = result["task_id"].asInt();
}

// Asking for the same file twice gives one task and two replies, each before the call returns.
// Thumbnail tasks are background work, so the view hears of none of them.
TEST_F(TaskMonitorTest, EveryThumbnailRequestIsAnsweredAndOneAlreadyListedIsReturned) {
    ThumbReply reply;
    const auto first = manager_->CreateImmediatelyDownloadTask("77", "/t/77", &RememberThumb, &reply);
    const auto second = manager_->CreateImmediatelyDownloadTask("77", "/t/77", &RememberThumb, &reply);
    EXPECT_EQ(first, second);
    EXPECT_EQ(reply.calls, 2);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.taskId, -77);
    EXPECT_EQ(first->GetTaskType(), CTask::kTypeThumbnail);
    EXPECT_TRUE(first->IsBackGround());
    EXPECT_EQ(first->GetFolderId(), "-1");
    // Refused are the empty string, text, a number with a trailing letter, a negative number,
    // zero, and a number beyond the range of int. Each gives a null task but still calls back once
    // with code 1, so no requester is left waiting.
    for (const char* bad : {"", "abc", "12x", "-5", "0", "99999999999"}) {
        const int calls = reply.calls;
        EXPECT_FALSE(manager_->CreateImmediatelyDownloadTask(bad, "/t/x", &RememberThumb, &reply)) << bad;
        EXPECT_EQ(reply.calls, calls + 1) << bad;
        EXPECT_EQ(reply.code, 1) << bad;
    }
    EXPECT_TRUE(view_.Events().empty());
}

// The second creation with the same local path returns the listed task with its percentage back at
// 0. The user's pause survives, and the view is told of the task just once.
TEST_F(TaskMonitorTest, AddingTheSameFileAgainResetsTheListedTask) {
    const auto task = Upload("u");
    manager_->Stop(task->GetTaskId());
    task->ChangePercentage(60);
    const auto again = Upload("u");
    EXPECT_EQ(again, task);
    EXPECT_EQ(task->GetTaskPercentage(), 0);
    EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);
    EXPECT_EQ(task->GetPriority(), CTask::kPriorityPaused);  // kept
    EXPECT_EQ(view_.NewTaskIds(), std::vector<int>{task->GetTaskId()});
}

// Rows as the task database holds them.
struct StoredRow {
    int state;
    int priority;
};

// Reads through a connection of its own, so the result is what the database holds and not what the
// manager remembers.
StoredRow ReadRow(const std::string& dbFile, int taskId) {
    SqliteConnection db;
    db.Open(dbFile, 1000);
    SqliteStatement query = db.Prepare("select * from task_management where task_id=?");
    query.Bind(1, taskId);
    EXPECT_TRUE(query.Step());
    return {static_cast<int>(query.ColumnInt("task_state")), static_cast<int>(query.ColumnInt("task_priority"))};
}

TEST_F(TaskMonitorTest, LogoutPausesInMemoryAndTheNextLoginResumes) {
    const std::string dbFile = folder_.File("user.db");
    const auto byMonitor = Download("1"), byUser = Download("2");
    manager_->Stop(byUser->GetTaskId());
    manager_->Start(byUser->GetTaskId());
    manager_->RunMonitorPass();  // starts byMonitor, turns byUser back to 0
    manager_->RunMonitorPass();  // starts byUser
    ASSERT_TRUE(byMonitor->IsRunning() && byUser->IsRunning());

    // Starting and stopping the monitor plays the logout: both runs lose their worker, the list is
    // emptied and the manager is no longer initialized.
    manager_->StartTaskMonitor();
    manager_->StopTaskMonitor();
    EXPECT_FALSE(manager_->IsInited());
    EXPECT_TRUE(manager_->GetTaskIdList().empty());
    // In memory both tasks are now paused, which keeps the ended session from launching them
    // again.
    for (const auto& task : {byMonitor, byUser}) {
        EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);
        EXPECT_EQ(task->GetPriority(), CTask::kPriorityPaused);
        EXPECT_FALSE(task->IsRunning());
    }
    // The pause of the logout must not reach the database. byMonitor keeps its normal priority
    // there, and byUser keeps the running state and INT_MAX that Start gave it, so the next login
    // can tell that both should go on.
    const StoredRow monitorRow = ReadRow(dbFile, byMonitor->GetTaskId());
    const StoredRow userRow = ReadRow(dbFile, byUser->GetTaskId());
    EXPECT_EQ(monitorRow.state, CTask::kStateStopped);
    EXPECT_EQ(monitorRow.priority, CTask::kPriorityNormal);
    EXPECT_EQ(userRow.state, CTask::kStateRunning);
    EXPECT_EQ(userRow.priority, INT_MAX);

    // A worker of the old session winding down writes nothing any more.
    byMonitor->ChangeState(CTask::kStateCompleted);
    // The task belongs to the ended session: it reads completed in memory, while its row stays
    // stopped.
    manager_->Save(byMonitor.get());
    EXPECT_EQ(ReadRow(dbFile, byMonitor->GetTaskId()).state, CTask::kStateStopped);

    manager_->_Init(dbFile);
    EXPECT_EQ(manager_->GetTaskIdList(), (std::vector<int>{byMonitor->GetTaskId(), byUser->GetTaskId()}));
    // Two passes again, because byUser is loaded as running without a worker and has to be set
    // back to stopped before it can launch.
    manager_->RunMonitorPass();
    manager_->RunMonitorPass();
    EXPECT_EQ(manager_->GetCurrentDownloadThreads(), 2);
}

// Tasks of sessions long over, and background downloads that ended, are not kept for ever.
TEST_F(TaskMonitorTest, TasksNothingUsesAnyMoreAreReleased) {
    const std::string dbFile = folder_.File("user.db");
    // Weak pointers watch the tasks without keeping them alive, so expired tells whether the
    // manager has let go.
    std::weak_ptr<CTask> listed = Download("1");
    std::weak_ptr<CTask> finishedBackground =
        manager_->CreateNewDownloadTask("8", "/d/b1", false, nullptr, nullptr, true);
    ASSERT_FALSE(finishedBackground.expired());
    // The temporary pointer from lock is gone at the end of this statement and does not delay the
    // release.
    finishedBackground.lock()->ChangeState(CTask::kStateCompleted);
    // Creating another background download is the moment at which finished ones are cleared out.
    const auto waitingBackground = manager_->CreateNewDownloadTask("9", "/d/b2", false, nullptr, nullptr, true);
    EXPECT_TRUE(finishedBackground.expired());

    manager_->StopTaskMonitor();  // the session's tasks are retired, still reachable
    EXPECT_FALSE(listed.expired());
    // A second session has to begin and end, because the tasks of the last ended session are still
    // held for workers that may be winding down.
    manager_->_Init(dbFile);
    manager_->StopTaskMonitor();  // a later session ends: the earlier one's tasks go
    EXPECT_TRUE(listed.expired());
    // Leaves the manager with an open session, as the fixture had set it up, before the teardown.
    manager_->_Init(dbFile);
}

// Here the monitor's own thread makes the passes. It must announce the three downloads and launch
// d3 and d2, then d1 once d3 ends. The background download is neither announced nor launched.
TEST_F(TaskMonitorTest, TheMonitorThreadAnnouncesTasksAndStartsThem) {
    const auto d1 = Download("1"), d2 = Download("2"), d3 = Download("3");
    const auto hidden = manager_->CreateNewDownloadTask("8", "/d/bg", false, nullptr, nullptr, true);
    ASSERT_TRUE(hidden);
    // Creating a task announces it as well, so this count marks where the monitor's own
    // announcements begin.
    const std::size_t announcedAtCreation = view_.NewTaskIds().size();
    manager_->StartTaskMonitor();
    // Waits until both download slots are taken, so that d3 is surely running when its end is
    // reported.
    runs_.WaitLaunched(2);
    runs_.Finish(d3->GetTaskId(), CTask::kStateCompleted);
    runs_.WaitLaunched(3);
    manager_->StopTaskMonitor();
    // Counted after the monitor has stopped, when no further pass can launch anything.
    const std::size_t launched = runs_.Launched().size();

    EXPECT_EQ(launched, 3u);
    const std::vector<int> ids = view_.NewTaskIds();
    const std::vector<int> announcedByMonitor(ids.begin() + announcedAtCreation, ids.end());
    // Announcements come in ascending order of id, unlike launches, which go from the newest down.
    EXPECT_EQ(announcedByMonitor, (std::vector<int>{d1->GetTaskId(), d2->GetTaskId(), d3->GetTaskId()}));
    EXPECT_FALSE(hidden->IsRunning());
}

}  // namespace
