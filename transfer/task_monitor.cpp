/*
 * Runs a thread that walks over the host's non-running tasks, starting waiting ones while slots
 * are free, resetting idle ones and dropping ended thumbnails. Loop repeats RunPass, which takes a
 * snapshot of ids and hands them to Examine one by one; the tasks and the slot counts come from
 * the host. Start and Stop both touch the thread object without a lock, so the owner must not let
 * them overlap.
 */
#include "transfer/task_monitor.h"

#include "platform/failure_report.h"

#include "transfer/task.h"

CTaskMonitor::CTaskMonitor(TaskMonitorHost& host) : host_(host) {}

CTaskMonitor::~CTaskMonitor() { Stop(); }

void CTaskMonitor::Start() {
    if (running_) return;
    // Stop called on the monitor's own thread leaves it unjoined, and assigning over a joinable
    // std::thread would end the program.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread(&CTaskMonitor::Loop, this);
}

void CTaskMonitor::Stop() {
    running_ = false;
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CTaskMonitor::SetPace(TaskMonitorPace pace) {
    std::lock_guard lock(paceMutex_);
    pace_ = pace;
}

TaskMonitorPace CTaskMonitor::GetPace() const {
    std::lock_guard lock(paceMutex_);
    return pace_;
}

void CTaskMonitor::Pause(std::chrono::milliseconds TaskMonitorPace::*which) const {
    std::this_thread::sleep_for(GetPace().*which);
}

void CTaskMonitor::Loop() {
    platform::RunGuarded("preparing the transfer monitor", [this] { host_.CreateTaskView(); });
    while (running_) {
        // A failing pass is reported and the next one tries again after a while.
        bool examined = false;
        if (platform::RunGuarded("the transfer monitor's pass", [&] { examined = RunPass(running_); }))
            Pause(&TaskMonitorPace::afterFailure);
        else if (!examined)
            Pause(&TaskMonitorPace::idle);
    }
}

bool CTaskMonitor::RunPass(const std::atomic<bool>& keepGoing) {
    std::vector<int> ids = host_.GetNotRuningTaskIdList();
    if (ids.empty()) return false;
    while (!ids.empty() && keepGoing) {
        // Ids are taken from the back, highest first; one that has left the list since the
        // snapshot is skipped by Examine.
        Examine(ids.back());
        ids.pop_back();
        Pause(&TaskMonitorPace::perTask);
    }
    return true;
}

void CTaskMonitor::Examine(int taskId) {
    std::shared_ptr<CTask> task = host_.GetTask(taskId);
    if (!task) return;
    const bool thumbnail = task->GetTaskType() == CTask::kTypeThumbnail;
    switch (task->GetTaskState()) {
        case CTask::kStateStopped: {
            if (task->GetPriority() < 0 || !task->IsDueToStart()) return;
            // Counted anew for each task, as earlier starts in the same pass use up slots.
            bool slotFree = false;
            if (task->IsUpload()) {
                slotFree = host_.GetCurrentUploadThreads() < kMaxUploads;
            } else if (!thumbnail) {
                slotFree = host_.GetCurrentDownloadThreads() < kMaxFileDownloads;
            } else {
                slotFree = host_.GetCurrentIMDownloadThreads() < kMaxThumbDownloads;
            }
            if (slotFree) task->StartIfWaiting();
            return;
        }
        case CTask::kStateRunning:
            task->ResetIfIdle();
            return;
        case CTask::kStateCompleted:
            if (!thumbnail) return;
            if (task->IsRunning()) task->SetStartState(false);
            // Once it is off the list, the same file can be requested again under the same id;
            // completed file tasks stay listed.
            host_.DeleteFromTaskList(taskId);
            return;
        case CTask::kStateDeleted:
            if (thumbnail) host_.DeleteFromTaskList(taskId);
            return;
        default:
            return;
    }
}
