#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "transfer/task_monitor_host.h"

// How long the monitor waits: between passes when nothing waits, after each task examined, and
// after a pass that failed (so a lasting failure is not reported many times a second).
struct TaskMonitorPace {
    std::chrono::milliseconds idle{50};
    std::chrono::milliseconds perTask{10};
    std::chrono::milliseconds afterFailure{1000};
};

// The thread that starts waiting tasks within the concurrency limits.
class CTaskMonitor {
public:
    static constexpr int kMaxUploads = 2;
    static constexpr int kMaxFileDownloads = 2;
    static constexpr int kMaxThumbDownloads = 1;

    explicit CTaskMonitor(TaskMonitorHost& host);
    ~CTaskMonitor();
    CTaskMonitor(const CTaskMonitor&) = delete;
    CTaskMonitor& operator=(const CTaskMonitor&) = delete;

    // Starts the thread unless it runs.
    void Start();
    // Clears the running flag and waits for the thread to leave its loop, so that no task is
    // started once this returns.
    void Stop();
    bool IsRunning() const { return running_; }

    void SetPace(TaskMonitorPace pace);
    TaskMonitorPace GetPace() const;

    // One pass over the tasks that are not running, newest first, ending early when keepGoing
    // is cleared. False when there was nothing to examine.
    bool RunPass(const std::atomic<bool>& keepGoing);

private:
    void Loop();
    void Examine(int taskId);
    void Pause(std::chrono::milliseconds TaskMonitorPace::*which) const;

    TaskMonitorHost& host_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex paceMutex_;
    TaskMonitorPace pace_;
};
