#pragma once

#include <chrono>
#include <memory>

#include "transfer/task.h"
#include "transfer/task_executer.h"

// The common part of the executors: Execute sets the task to state 1, marks it started and
// runs the worker body on a detached thread. The body gets its own reference to the task and
// the token of its run; it never touches the executor, which the task may release at any time.
//
// A worker body:
// - checks task->IsRunActive(run) between steps and ends as soon as it is false (the user
//   paused or deleted the task, or a newer run replaced this one);
// - saves through the task's sink (task->Sink().SaveTask), never while holding the task's lock;
// - reports whether the run moved any bytes with RecordRunProgress, so that a refusing
//   service is not retried at once;
// - reaches the service only through the task's link (task->Link());
// - ends with task->EndRun(run).
// Anything the body throws ends its run for a paced retry (logged); a failure of that ending is
// reported and the run ended all the same. When the body has returned, the task hears
// WorkerReturned, and only then can its next run start.
class CTaskWorkerExecuter : public ITaskExecuter {
public:
    using WorkerBody = void (*)(const std::shared_ptr<CTask>& task, CTask::RunToken run);

    CTaskWorkerExecuter(const std::shared_ptr<CTask>& task, WorkerBody body);

    void Execute() override;

    // Under the task's lock, so a concurrent pause or delete wins: when the run is still active,
    // sets the state and, when not negative, the percentage. False when the run was not active.
    static bool SetIfRunActive(CTask& task, CTask::RunToken run, int state, int percentage = -1);
    // Ends a run that is to be tried again: state 0 while still active, saved; a run that moved
    // nothing makes the next start wait (the growing retry pause).
    static void EndRunForRetry(const std::shared_ptr<CTask>& task, CTask::RunToken run, bool madeProgress);
    // Ends a run in a final state (set only while the run is active), saved.
    static void EndRunWith(const std::shared_ptr<CTask>& task, CTask::RunToken run, int state, int percentage);

    // Blocks until every worker thread started so far has returned (tests, orderly shutdown).
    static void WaitForWorkers();
    // The same, giving up after timeout; true when every worker has returned.
    static bool WaitForWorkers(std::chrono::milliseconds timeout);

private:
    // The body behind an exception barrier: whatever it throws ends the run for a paced retry,
    // which may fail in turn (saving the task).
    static void RunBody(WorkerBody body, const std::shared_ptr<CTask>& task, CTask::RunToken run);

    std::weak_ptr<CTask> task_;
    WorkerBody body_;
};
