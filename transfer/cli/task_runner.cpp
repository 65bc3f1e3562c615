/*
 * Watches a set of tasks until none is running, while the task monitor started here moves them
 * along. Each round shows the tasks, looks for an interrupt and then judges every task by
 * OutcomeOf, with 200 ms between rounds. Tasks that were given up are stopped only after the loop,
 * followed by one last display.
 */
#include "transfer/cli/task_runner.h"

#include <cstdio>
#include <thread>

#include "client/marlet_client.h"
#include "transfer/cli/interrupt.h"
#include "transfer/task_manager.h"

namespace {

constexpr std::chrono::milliseconds kRefresh{200};

}  // namespace

TaskOutcome OutcomeOf(const CTask& task) {
    const int state = task.GetTaskState();
    if (state == CTask::kStateCompleted) return TaskOutcome::Completed;
    if (state == CTask::kStateDeleted) return TaskOutcome::Failed;
    // A task whose run is started still counts as running, however long its retry pause has grown.
    if (!task.IsStarted() && task.GetRetryPause() >= kGiveUpPause) return TaskOutcome::Failed;
    return TaskOutcome::Running;
}

RunEnd RunTasksToEnd(const std::vector<std::shared_ptr<CTask>>& tasks, ProgressDisplay& display) {
    MarletClient::StartTaskMonitor();
    for (;;) {
        display.Show(tasks);
        // Tested before the outcomes, so an interrupt wins even if the last task has just
        // finished.
        if (Interrupted()) {
            std::fputs(
                "marlet-cli: interrupted; pausing and saving the transfers (\"resume\" continues "
                "them)\n",
                stderr);
            CTaskManager::GetInstance()->PauseAllForExit(kWorkerExitWait);
            return RunEnd::Interrupted;
        }
        bool running = false;
        for (const std::shared_ptr<CTask>& task : tasks) {
            if (OutcomeOf(*task) == TaskOutcome::Running) running = true;
        }
        if (!running) break;
        std::this_thread::sleep_for(kRefresh);
    }
    // An empty list ends the loop in its first round and counts as all completed.
    bool allCompleted = true;
    for (const std::shared_ptr<CTask>& task : tasks) {
        if (OutcomeOf(*task) != TaskOutcome::Failed) continue;
        allCompleted = false;
        if (task->GetTaskState() != CTask::kStateDeleted) {
            CTaskManager::GetInstance()->Stop(task->GetTaskId());
        }
    }
    display.Show(tasks);
    return allCompleted ? RunEnd::AllCompleted : RunEnd::SomeFailed;
}
