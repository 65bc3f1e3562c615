#pragma once

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/json_http_client.h"
#include "client/task_manager_port.h"
#include "transfer/task_monitor.h"
#include "transfer/task_sink.h"

class CTask;
class CTaskStore;
class ServiceLink;
struct TaskRow;

// Owns every transfer task of the signed-in user: creates them, keeps them in one list keyed by
// task id, persists them in the user's task database, carries out the user's start, stop and
// delete commands, tells the transfer view about new and changed tasks, and runs the monitor.
// It is the sink of every task it makes, hands each its own link to the service, and is the host
// its monitor watches.
//
// Locks: the list mutex guards the task list (and Save); a task's own lock guards the user's
// commands on it. The list mutex is never taken while a task lock is held; the view callbacks
// run under either and must not call back into the manager.
class CTaskManager : public ITaskManagerPort, public TaskSink, public TaskMonitorHost {
public:
    using TaskPtr = std::shared_ptr<CTask>;
    using TaskList = std::vector<TaskPtr>;
    // Completion of a creation request: the result object and the caller's pointer.
    using ResultCallBack = CallBackFunc;

    // The process-wide manager, linked to the service client (made at the edge where the
    // transfer subsystem meets the client: task_manager_registration.cpp).
    static CTaskManager* GetInstance();

    // Opens the signed-in user's task database in the configured database folder, creates its
    // table when missing and loads the unfinished tasks; does nothing when already initialised
    // or when nobody is signed in.
    void _Init();
    // The same on the given database file.
    void _Init(const std::string& databaseFile);
    // _Init on the signed-in user's database in this folder (the configuration's database path
    // was just set).
    void InitOnce(const std::string& databaseFolder) override;
    // Closes the database and empties the task list; the emptied tasks are kept alive for
    // whatever still points at them (stopped workers, queued view updates).
    void _UnInit();
    bool IsInited() const { return inited_; }

    void StartTaskMonitor() override;
    // Stops the monitor thread, pauses the running tasks (in memory only) and uninitialises.
    void StopTaskMonitor() override;
    // The program's orderly end: stops the monitor, pauses every running task and saves its row,
    // waits up to timeout for their workers, then uninitialises. True when every worker returned
    // (only then may the process tear down the client the workers use).
    bool PauseAllForExit(std::chrono::milliseconds timeout);
    void SetMonitorPace(TaskMonitorPace pace) { monitor_.SetPace(pace); }
    // One pass of the monitor, as its thread runs it.
    bool RunMonitorPass();

    void SetTaskViewNewTaskCallBack(TaskViewCallBack callBack) override { newTaskCallBack_ = callBack; }
    void SetTaskViewUpdateTaskCallBack(TaskViewCallBack callBack) override { updateTaskCallBack_ = callBack; }
    TaskViewCallBack GetTaskViewNewTaskCallBack() const { return newTaskCallBack_; }
    TaskViewCallBack GetTaskViewUpdateTaskCallBack() const { return updateTaskCallBack_; }
    void CallInsertToTaskView(CTask* task);
    // TaskSink: the update callback, for tasks that are not background ones.
    void TaskChanged(CTask& task) override;
    // TaskSink: Save.
    void SaveTask(CTask& task) override { Save(&task); }
    // Announces every listed non-background task, in id order.
    void CreateTaskView() override;

    TaskList GetRunningTasks();
    TaskList GetUploadingTasks();
    TaskList GetDownloadingTasks();
    // Whether a listed file download that has not ended (waiting, running or paused) writes to
    // localPath: a new download must not pick that name.
    bool HasUnfinishedDownloadTo(const std::string& localPath);
    // Ids of the tasks that are not running, ascending; empty when there are none.
    std::vector<int> GetNotRuningTaskIdList() override;
    std::vector<int> GetTaskIdList();
    TaskPtr GetTask(int taskId) override;
    int GetCurrentRunningTaskThreads();
    int GetCurrentUploadThreads() override;
    int GetCurrentDownloadThreads() override;
    int GetCurrentIMDownloadThreads() override;
    // Completed tasks read from the database (not part of the task list).
    TaskList GetCompletedTasks();
    // The rows of the completed downloads, read from the database without making tasks of them
    // (a task asks the service for its file's size): cheap enough for every listing.
    std::vector<TaskRow> GetCompletedDownloadRows();

    TaskPtr CreateNewTask(const std::string& taskName, int unused, const std::string& fileId,
                          const std::string& fileName, const std::string& folderId, const std::string& localPath,
                          bool upload, bool background);
    TaskPtr CreateNewDownloadTask(const std::string& fileId, const std::string& localPath, bool openAfterDownload,
                                  ResultCallBack callBack, void* context, bool background);
    TaskPtr CreateNewUploadTask(const std::string& folderId, const std::string& localPath, const std::string& unused,
                                Json::Value& result);
    TaskPtr CreateNewUploadTask(const std::string& folderId, const std::string& localPath, const std::string& unused,
                                ResultCallBack callBack, void* context);
    TaskPtr CreateImmediatelyDownloadTask(const std::string& fileId, const std::string& localPath,
                                          ResultCallBack callBack, void* context);

    void Start(int taskId);
    void Stop(int taskId);
    void Delete(int taskId);
    void DeleteFromTaskList(int taskId) override;
    // New speed limits (KB/s; 0 unlimited) for the tasks created from now on and, at once, for
    // every task already listed, running ones included.
    void ApplySpeedLimits(int maxUploadSpeed, int maxDownloadSpeed);
    // Writes a file task's row; tasks no longer managed (after logout) are not written.
    void Save(CTask* task);

private:
    explicit CTaskManager(ServiceLink& link);

    std::shared_ptr<CTaskStore> CurrentStore();
    TaskPtr WithConfiguredLimit(TaskPtr task);
    TaskPtr MakeTask(const TaskRow& row);
    // A new task for the row of a finished one: waiting, 0 %, without server-side name.
    TaskPtr RestartFinished(const CTask& finished, const std::string& fileId);
    void _AddToTaskList(const std::vector<TaskRow>& rows);
    void _InsertToTaskList(const TaskPtr& task);
    // Under the list mutex: listed tasks matching the filter.
    template <typename Filter>
    TaskList SelectListed(Filter filter);
    template <typename Filter>
    int CountListed(Filter filter);

    ServiceLink& link_;

    std::mutex lifecycleMutex_;  // _Init, _UnInit and the monitor's start and stop
    std::atomic<bool> inited_{false};

    std::mutex storeMutex_;  // guards the pointer only; the store serialises its statements
    std::shared_ptr<CTaskStore> store_;

    std::mutex listMutex_;
    std::map<int, TaskPtr> task_list;
    TaskList backgroundTasks_;  // background file tasks of this session (never listed)
    TaskList retired_;          // tasks of earlier sessions still in use

    std::atomic<TaskViewCallBack> newTaskCallBack_{nullptr};
    std::atomic<TaskViewCallBack> updateTaskCallBack_{nullptr};

    CTaskMonitor monitor_;
};
