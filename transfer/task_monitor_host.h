#pragma once

#include <memory>
#include <vector>

class CTask;

// What the monitor asks of the task list it watches (the manager hands itself). Called on the
// monitor's thread; the host guards its list itself.
class TaskMonitorHost {
public:
    virtual ~TaskMonitorHost() = default;

    // Announces the listed tasks to the view, once, as the monitor starts.
    virtual void CreateTaskView() = 0;
    // Ids of the tasks that are not running, ascending.
    virtual std::vector<int> GetNotRuningTaskIdList() = 0;
    // The listed task, or null.
    virtual std::shared_ptr<CTask> GetTask(int taskId) = 0;
    // Runs under way, by kind, for the concurrency limits.
    virtual int GetCurrentUploadThreads() = 0;
    virtual int GetCurrentDownloadThreads() = 0;
    virtual int GetCurrentIMDownloadThreads() = 0;
    // Drops a task from the list (a thumbnail that is done or deleted).
    virtual void DeleteFromTaskList(int taskId) = 0;
};
