#include "transfer/task_worker_executer.h"

#include "platform/failure_report.h"
#include "transfer/task_sink.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Counts worker threads that have not returned yet; nothing joins them.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

WorkerCount& Workers() {
    static WorkerCount* const count = new WorkerCount;  // outlives every detached worker
    return *count;
}

void WorkerStarted() {
    std::lock_guard lock(Workers().mutex);
    ++Workers().running;
}

std::string Doing(const CTask& task) { return "transfer task " + std::to_string(task.GetTaskId()); }

void WorkerEnded() {
    WorkerCount& workers = Workers();
    std::lock_guard lock(workers.mutex);
    if (--workers.running == 0) workers.idle.notify_all();
}

}  // namespace

CTaskWorkerExecuter::CTaskWorkerExecuter(const std::shared_ptr<CTask>& task, WorkerBody body)
    : task_(task), body_(body) {}

void CTaskWorkerExecuter::Execute() {
    std::shared_ptr<CTask> task = task_.lock();
    if (!task) return;
    const CTask::RunToken run = task->GetCurrentRun();
    task->ChangeState(CTask::kStateRunning);
    task->SetStartState(true);
    WorkerStarted();
    try {
        std::thread([body = body_, task, run]() mutable {
            // Ending the run after the body's failure failed too: the run ends all the same.
            if (platform::RunGuarded(Doing(*task), [&] { RunBody(body, task, run); })) task->EndRun(run);
            task->WorkerReturned();
            task.reset();  // the worker's reference is gone before the count drops
            WorkerEnded();
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the run ends before it began; the monitor restarts the task later.
        task->EndRun(run);
        task->WorkerReturned();
        WorkerEnded();
    }
}

void CTaskWorkerExecuter::RunBody(WorkerBody body, const std::shared_ptr<CTask>& task, CTask::RunToken run) {
    try {
        body(task, run);
    } catch (...) {
        // A reply or a file the body did not expect: this run ends and a later one tries again.
        // That is the run's result, so the failure is only logged.
        platform::LogFailure(platform::DescribeException(std::current_exception(), Doing(*task)));
        EndRunForRetry(task, run, false);
    }
}

void CTaskWorkerExecuter::WaitForWorkers() {
    WorkerCount& workers = Workers();
    std::unique_lock lock(workers.mutex);
    workers.idle.wait(lock, [&] { return workers.running == 0; });
}

bool CTaskWorkerExecuter::WaitForWorkers(std::chrono::milliseconds timeout) {
    WorkerCount& workers = Workers();
    std::unique_lock lock(workers.mutex);
    return workers.idle.wait_for(lock, timeout, [&] { return workers.running == 0; });
}

bool CTaskWorkerExecuter::SetIfRunActive(CTask& task, CTask::RunToken run, int state, int percentage) {
    std::lock_guard lock(task.GetLock());
    if (!task.IsRunActive(run)) return false;
    if (percentage >= 0) task.ChangePercentage(percentage);
    task.ChangeState(state);
    return true;
}

void CTaskWorkerExecuter::EndRunForRetry(const std::shared_ptr<CTask>& task, CTask::RunToken run, bool madeProgress) {
    task->RecordRunProgress(madeProgress);
    if (SetIfRunActive(*task, run, CTask::kStateStopped)) task->Sink().SaveTask(*task);
    task->EndRun(run);
}

void CTaskWorkerExecuter::EndRunWith(const std::shared_ptr<CTask>& task, CTask::RunToken run, int state,
                                     int percentage) {
    if (SetIfRunActive(*task, run, state, percentage)) {
        task->SetTrransfSpeed(0);
        task->Sink().SaveTask(*task);
    }
    task->EndRun(run);
}
