#pragma once

class CTask;

// What a task and the executors of its runs report upward to whoever manages the task. The
// manager hands itself to every task it makes; a task's executors reach it through their task.
// A sink outlives every task that holds it and their workers.
class TaskSink {
public:
    virtual ~TaskSink() = default;

    // The task's state, percentage or speed changed: its view is to be updated.
    // Called on whichever thread changed the task: a run's worker thread, the monitor thread,
    // or a caller of the manager's commands (the UI thread, marlet-cli's main thread); often
    // under the task's lock. It must not call back into the manager or the task's commands.
    virtual void TaskChanged(CTask& task) = 0;

    // The task's row is to be written now (its state, percentage, file id and server-side name).
    // Called on a run's worker thread only, never under the task's lock.
    virtual void SaveTask(CTask& task) = 0;
};
