#pragma once

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "transfer/partial_file.h"

class ITaskExecuter;
class ServiceLink;
class TaskSink;

// One transfer: an upload of a local file, a download of a remote file or of a thumbnail.
// Tasks are shared objects (std::make_shared): a running worker keeps its own reference.
// Fields read and written by several threads are atomics or guarded by the task's mutexes.
// A task reports its changes and saves to its sink and reaches the service through its link;
// the executors of its runs use both through the task. Both outlive the task and its workers.
class CTask : public std::enable_shared_from_this<CTask> {
public:
    // Identifies one run (one Start); a worker whose run is no longer current must stop.
    using RunToken = std::uint64_t;

    static constexpr int kStateDeleted = -2;
    static constexpr int kStateCreated = -1;
    static constexpr int kStateStopped = 0;
    static constexpr int kStateRunning = 1;
    static constexpr int kStateCompleted = 3;

    static constexpr int kTypeFile = 0;
    static constexpr int kTypeThumbnail = 1;

    static constexpr int kPriorityPaused = -1;
    static constexpr int kPriorityNormal = 0;
    static constexpr int kPriorityUserStarted = INT_MAX;

    CTask(TaskSink& sink, ServiceLink& link, int taskId, std::string taskName, int percentage, std::string fileId,
          std::string fileName, std::string folderId, std::string localPath, bool upload, int state, int priority,
          std::string preSName, int background, int taskType);
    ~CTask();
    CTask(const CTask&) = delete;
    CTask& operator=(const CTask&) = delete;

    TaskSink& Sink() const { return sink_; }
    ServiceLink& Link() const { return link_; }

    int GetTaskId() const { return taskId_; }
    std::string GetTaskName() const { return taskName_; }
    std::string GetFileId() const;
    std::string GetFileName() const { return fileName_; }
    std::string GetFolderId() const { return folderId_; }
    std::string GetFileLocalPath() const { return localPath_; }
    std::string GetPreSName() const;
    int GetTaskPercentage() const { return percentage_; }
    int GetTaskState() const { return state_; }
    int GetPriority() const { return priority_; }
    int GetTaskType() const { return taskType_; }
    int GetMaxSpeed() const { return maxSpeed_; }
    std::int64_t GetSkipOnStart() const { return skipOnStart_; }
    float GetTrransfSpeed() const { return speed_; }
    bool IsUpload() const { return upload_; }
    bool IsStarted() const { return started_; }
    bool OpenAfterDownloaded() const { return openAfterDownload_; }

    void SetFileId(const std::string& fileId);
    void SetPreSName(const std::string& preSName);
    // The partial file this download created; a later run, after a restart too, adopts only it.
    PartialFileIdentity GetPartialFile() const;
    void SetPartialFile(PartialFileIdentity identity);
    void SetPriority(int priority) { priority_ = priority; }
    void SetTaskType(int taskType) { taskType_ = taskType; }
    void SetMaxSpeed(int maxSpeed) { maxSpeed_ = maxSpeed; }
    void SetSkipOnStart(std::int64_t skip) { skipOnStart_ = skip; }
    void SetTrransfSpeed(float speed) { speed_ = speed; }
    void SetOpenAfterDownloaded(bool open) { openAfterDownload_ = open; }
    // The service refused a large upload piece: this task posts only the smallest from now on.
    bool IsLimitedToSmallPieces() const { return smallPiecesOnly_; }
    void LimitToSmallPieces() { smallPiecesOnly_ = true; }

    void ChangeState(int state);
    // Values outside 0..100 are ignored.
    void ChangePercentage(int percentage);
    // Tells the sink that the task changed.
    void UpdateView();
    void SetStartState(bool started);
    bool IsRunning() const;
    bool IsBackGround() const { return background_ > 0; }
    void SetToBeDelete();
    bool IsToBeDelete() const;

    // Launches a run through the executor for this task's kind, unless one is started already or
    // the worker of an earlier run has not returned yet (it could still write): one worker per
    // task at any time. Atomic with Stop and the manager's commands (under the task's lock).
    void Start();
    // The monitor's start: only a task still waiting (state 0, not paused, not deleted) starts,
    // decided under the task's lock so that a pause or delete in between wins.
    void StartIfWaiting();
    // The monitor's repair of a task in state 1 that has no run: back to state 0, under the task's
    // lock so that a concurrent start, pause or delete is not undone.
    void ResetIfIdle();
    // Pauses: state 0, not started, priority -1; the worker notices and ends.
    void Stop();
    void Complete() {}
    // Releases the executor without waiting for its worker.
    void DeleteThread();

    // The run launched by the latest Start.
    RunToken GetCurrentRun() const { return run_; }
    // True while the run is the current one, still started and the task is in state 1;
    // a worker checks this between steps and ends as soon as it is false.
    bool IsRunActive(RunToken run) const;
    // The worker's last step: when the run is still current and started, clears the started
    // flag and releases the executor. A stale run (paused and restarted since) changes nothing.
    void EndRun(RunToken run);
    // Called once the worker of the latest launched run has returned (or never began): the next
    // Start may launch a run.
    void WorkerReturned();
    // True from a launch until its worker has returned.
    bool HasLiveWorker() const;

    // Runs that moved nothing (a refusing or broken service) defer the next start: the pause
    // doubles from kFirstRetryPause up to kMaxRetryPause. A run with progress, or the user's
    // start, clears it. The monitor starts a waiting task only when it is due.
    static constexpr std::chrono::milliseconds kFirstRetryPause{1000};
    static constexpr std::chrono::milliseconds kMaxRetryPause{60000};
    void RecordRunProgress(bool madeProgress);
    void ClearRetryPause();
    std::chrono::milliseconds GetRetryPause() const;
    bool IsDueToStart() const;

    // Downloads whose remote size is unknown (-1) ask the service again.
    std::int64_t GetTaskFileSize();
    // Cached lower-case hex MD5 of the local file; empty when it cannot be read. The file is read
    // without holding any lock of the task.
    std::string GetFileMD5();
    void AddTransferedSize(std::int64_t bytes);
    // Whole seconds since the current run was launched (or the task was built).
    std::int64_t GetDuration() const;

    // Guards the compound changes of the user's start, stop and delete commands.
    std::recursive_mutex& GetLock() { return lock_; }

private:
    TaskSink& sink_;
    ServiceLink& link_;
    const int taskId_;
    const std::string taskName_;
    const std::string fileName_;
    const std::string folderId_;
    const std::string localPath_;
    const bool upload_;
    const int background_;

    mutable std::mutex textMutex_;  // fileId_, preSName_, md5_, partialFile_
    std::string fileId_;
    std::string preSName_;
    std::string md5_;
    PartialFileIdentity partialFile_;

    std::atomic<int> percentage_;
    std::atomic<int> state_;
    std::atomic<int> priority_;
    std::atomic<int> taskType_;
    std::atomic<float> speed_{0.0f};
    std::atomic<std::int64_t> fileSize_{0};
    std::atomic<std::int64_t> transferredSize_{0};
    std::atomic<std::int64_t> skipOnStart_{0};
    std::atomic<std::int64_t> startTime_;
    std::atomic<int> maxSpeed_{INT_MAX};
    std::atomic<bool> started_{false};
    std::atomic<bool> toBeDeleted_{false};
    std::atomic<bool> openAfterDownload_{false};
    std::atomic<bool> smallPiecesOnly_{false};

    std::atomic<int> fruitlessRuns_{0};
    std::atomic<std::int64_t> dueAtMs_{0};  // steady clock

    mutable std::mutex runMutex_;  // executor_, workerLive_ and the start/end of a run
    std::shared_ptr<ITaskExecuter> executor_;
    bool workerLive_ = false;
    std::atomic<RunToken> run_{0};

    std::recursive_mutex lock_;
};
