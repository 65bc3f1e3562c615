/*
 * Creates transfer tasks, keeps them in step with a database and turns user commands into state
 * changes. A creation request becomes a database row, then a CTask built from it, then a list
 * entry; thumbnails skip the database and background file tasks get a list of their own. Start,
 * Stop and Delete change state under the task's lock and leave the launching of runs to the
 * monitor. File tasks can be created only between _Init and _UnInit, which detaches the store
 * before emptying the lists, so late saves have nowhere to go.
 */
#include "transfer/task_manager.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <thread>
#include <utility>

#include "transfer/service_link.h"
#include "transfer/task.h"
#include "transfer/task_store.h"
#include "transfer/task_worker_executer.h"

namespace {

// The part of a local path after its last separator.
std::string LastPathComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Report(CTaskManager::ResultCallBack callBack, Json::Value result, void* context) {
    if (!callBack) return;
    try {
        callBack(result, context);
    } catch (...) {
        // A failing callback must not undo the creation it reports.
    }
}

Json::Value Failure(const std::string& error) {
    Json::Value result(Json::objectValue);
    result["code"] = 1;
    result["error"] = error;
    return result;
}

Json::Value Success() {
    Json::Value result(Json::objectValue);
    result["code"] = 0;
    return result;
}

// A task that something besides the manager's own lists, or a live worker, still holds.
bool IsStillUsed(const std::shared_ptr<CTask>& task) { return task.use_count() > 1 || task->HasLiveWorker(); }

bool IsFinished(const CTask& task) {
    return task.GetTaskState() == CTask::kStateCompleted || task.GetTaskState() == CTask::kStateDeleted;
}

// A folder, a device or a pipe at the path (a missing file is not refused here: its runs wait).
bool IsNoRegularFile(const std::string& path) {
    // The error_code overload does not throw. A status that cannot be read counts as not existing,
    // so such a path is accepted; links are followed, so a link to a folder is refused.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// A thumbnail's file id as a positive decimal number; 0 when it is none.
int ThumbnailFileNumber(const std::string& fileId) {
    int value = 0;
    const char* end = fileId.data() + fileId.size();
    const auto [last, error] = std::from_chars(fileId.data(), end, value);
    // The whole string must be used up: "42" gives 42, while "", "42a", " 42", "-5" and a number
    // too large for int all give 0. Leading zeros pass, so "042" is 42 too.
    if (error != std::errc() || last != end || value <= 0) return 0;
    return value;
}

}  // namespace

CTaskManager::CTaskManager(ServiceLink& link) : link_(link), monitor_(*this) {}

void CTaskManager::_Init() { InitOnce(link_.TaskDatabaseFolder()); }

void CTaskManager::InitOnce(const std::string& databaseFolder) {
    if (inited_) return;
    if (const std::optional<std::string> file = link_.TaskDatabaseFile(databaseFolder)) _Init(*file);
}

void CTaskManager::_Init(const std::string& databaseFile) {
    std::lock_guard lifecycle(lifecycleMutex_);
    if (inited_) return;
    auto store = std::make_shared<CTaskStore>(databaseFile);
    {
        std::lock_guard lock(storeMutex_);
        store_ = store;
    }
    // An unusable database leaves an empty list; creating tasks then fails and is reported.
    if (store->CheckTables()) _AddToTaskList(store->LoadUnfinished());
    // Set even when the tables could not be checked, so later _Init calls do not reopen the file
    // until _UnInit has run.
    inited_ = true;
}

void CTaskManager::_UnInit() {
    std::lock_guard lifecycle(lifecycleMutex_);
    if (!inited_) return;
    std::shared_ptr<CTaskStore> store;
    {
        std::lock_guard lock(storeMutex_);
        // Detached before it is closed, so CurrentStore hands out null from here on; a caller that
        // already holds the store keeps the object alive but finds it closed.
        store = std::exchange(store_, nullptr);
    }
    if (store) store->Close();
    TaskList released;  // destroyed after the list mutex
    {
        std::lock_guard lock(listMutex_);
        // Tasks retired before that nothing else holds any more go now; the ones retired here stay
        // for whatever still points at them (workers winding down, queued view updates).
        const auto unused = std::partition(retired_.begin(), retired_.end(), IsStillUsed);
        std::move(unused, retired_.end(), std::back_inserter(released));
        retired_.erase(unused, retired_.end());
        for (auto& [id, task] : task_list) retired_.push_back(std::move(task));
        task_list.clear();
        // Background tasks retire too: Save looks for its task in both lists, so emptying both
        // stops workers of this session from writing after a later _Init opens another database.
        std::move(backgroundTasks_.begin(), backgroundTasks_.end(), std::back_inserter(retired_));
        backgroundTasks_.clear();
    }
    inited_ = false;
}

void CTaskManager::StartTaskMonitor() {
    // Called before the lock, because _Init takes the lifecycle mutex itself and one thread cannot
    // lock a std::mutex twice.
    if (!inited_) _Init();
    std::lock_guard lifecycle(lifecycleMutex_);
    monitor_.Start();
}

void CTaskManager::StopTaskMonitor() {
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        if (monitor_.IsRunning()) {
            // The monitor goes first, or its next pass could fill the freed slots with waiting
            // tasks. The tasks are then stopped from the highest id down, with the monitor's
            // per-task pause after each.
            monitor_.Stop();
            TaskList running = GetRunningTasks();
            for (auto it = running.rbegin(); it != running.rend(); ++it) {
                (*it)->Stop();
                std::this_thread::sleep_for(monitor_.GetPace().perTask);
            }
        }
    }
    // Outside the block above, since _UnInit locks the lifecycle mutex too. It runs even when the
    // monitor was not running.
    _UnInit();
}

bool CTaskManager::PauseAllForExit(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        monitor_.Stop();
    }
    // Collected after the monitor has stopped, so no pass adds a run behind this snapshot. Both
    // tests are needed: Start leaves a task in kStateRunning with its start state still false.
    const TaskList running =
        SelectListed([](const CTask& task) { return task.IsStarted() || task.GetTaskState() == CTask::kStateRunning; });
    for (const TaskPtr& task : running) Stop(task->GetTaskId());
    const bool returned = CTaskWorkerExecuter::WaitForWorkers(timeout);
    // Only after the wait: until then, workers that are winding down can still save their rows, as
    // the store is open and their tasks are listed.
    _UnInit();
    return returned;
}

bool CTaskManager::RunMonitorPass() {
    const std::atomic<bool> keepGoing{true};
    return monitor_.RunPass(keepGoing);
}

void CTaskManager::CallInsertToTaskView(CTask* task) {
    const TaskViewCallBack callBack = newTaskCallBack_;
    if (callBack && task && !task->IsBackGround()) callBack(task);
}

void CTaskManager::TaskChanged(CTask& task) {
    const TaskViewCallBack callBack = updateTaskCallBack_;
    if (callBack && !task.IsBackGround()) callBack(&task);
}

void CTaskManager::CreateTaskView() {
    std::lock_guard lock(listMutex_);
    for (const auto& [id, task] : task_list) CallInsertToTaskView(task.get());
}

// Copies the matching shared pointers under the list mutex, so callers can work on the tasks after
// it is released, even if one is taken off the list. The filter runs under that mutex and must not
// call a method that takes it, such as GetTask.
template <typename Filter>
CTaskManager::TaskList CTaskManager::SelectListed(Filter filter) {
    std::lock_guard lock(listMutex_);
    TaskList selected;
    for (const auto& [id, task] : task_list) {
        if (filter(*task)) selected.push_back(task);
    }
    return selected;
}

template <typename Filter>
int CTaskManager::CountListed(Filter filter) {
    std::lock_guard lock(listMutex_);
    return static_cast<int>(
        std::count_if(task_list.begin(), task_list.end(), [&](const auto& entry) { return filter(*entry.second); }));
}

namespace {

bool IsUnfinished(const CTask& task) {
    return task.GetTaskState() == CTask::kStateRunning || task.GetTaskState() == CTask::kStateStopped;
}

bool IsFileDownload(const CTask& task) { return !task.IsUpload() && task.GetTaskType() == CTask::kTypeFile; }

bool IsThumbDownload(const CTask& task) { return !task.IsUpload() && task.GetTaskType() == CTask::kTypeThumbnail; }

}  // namespace

CTaskManager::TaskList CTaskManager::GetRunningTasks() {
    return SelectListed([](const CTask& task) { return task.IsRunning(); });
}

CTaskManager::TaskList CTaskManager::GetUploadingTasks() {
    return SelectListed([](const CTask& task) { return task.IsUpload() && IsUnfinished(task); });
}

CTaskManager::TaskList CTaskManager::GetDownloadingTasks() {
    return SelectListed([](const CTask& task) { return IsFileDownload(task) && IsUnfinished(task); });
}

bool CTaskManager::HasUnfinishedDownloadTo(const std::string& localPath) {
    return CountListed([&](const CTask& task) {
               return IsFileDownload(task) && IsUnfinished(task) && task.GetFileLocalPath() == localPath;
           }) > 0;
}

std::vector<int> CTaskManager::GetNotRuningTaskIdList() {
    std::vector<int> ids;
    for (const TaskPtr& task : SelectListed([](const CTask& task) { return !task.IsRunning(); })) {
        ids.push_back(task->GetTaskId());
    }
    return ids;
}

std::vector<int> CTaskManager::GetTaskIdList() {
    std::lock_guard lock(listMutex_);
    std::vector<int> ids;
    for (const auto& [id, task] : task_list) ids.push_back(id);
    return ids;
}

CTaskManager::TaskPtr CTaskManager::GetTask(int taskId) {
    std::lock_guard lock(listMutex_);
    const auto found = task_list.find(taskId);
    return found == task_list.end() ? nullptr : found->second;
}

int CTaskManager::GetCurrentRunningTaskThreads() {
    return CountListed([](const CTask& task) { return task.IsStarted(); });
}

int CTaskManager::GetCurrentUploadThreads() {
    return CountListed([](const CTask& task) { return task.IsUpload() && task.IsRunning(); });
}

int CTaskManager::GetCurrentDownloadThreads() {
    return CountListed([](const CTask& task) { return IsFileDownload(task) && task.IsRunning(); });
}

int CTaskManager::GetCurrentIMDownloadThreads() {
    return CountListed([](const CTask& task) { return IsThumbDownload(task) && task.IsStarted(); });
}

// Null before _Init and after _UnInit, so callers must test it. The returned pointer keeps the
// store object alive while they use it without holding the mutex.
std::shared_ptr<CTaskStore> CTaskManager::CurrentStore() {
    std::lock_guard lock(storeMutex_);
    return store_;
}

// Tasks read back from the database or restarted keep to the limits in force, like new ones.
CTaskManager::TaskPtr CTaskManager::WithConfiguredLimit(TaskPtr task) {
    task->SetMaxSpeed(task->IsUpload() ? link_.MaxUploadSpeed() : link_.MaxDownloadSpeed());
    return task;
}

CTaskManager::TaskPtr CTaskManager::MakeTask(const TaskRow& row) {
    TaskPtr task = WithConfiguredLimit(std::make_shared<CTask>(
        *this, link_, row.taskId, row.taskName, row.percentage, row.fileId, row.fileName, row.folderId, row.localPath,
        row.upload, row.state, row.priority, row.preSName, row.background, CTask::kTypeFile));
    task->SetPartialFile(row.partialFile);
    return task;
}

// Keeps the id, so the new task stands for the same database row. Unlike MakeTask it sets no
// partial file, so the new transfer does not pick up the old one's.
CTaskManager::TaskPtr CTaskManager::RestartFinished(const CTask& finished, const std::string& fileId) {
    return WithConfiguredLimit(std::make_shared<CTask>(
        *this, link_, finished.GetTaskId(), finished.GetTaskName(), 0, fileId, finished.GetFileName(),
        finished.GetFolderId(), finished.GetFileLocalPath(), finished.IsUpload(), CTask::kStateStopped,
        CTask::kPriorityNormal, "", finished.IsBackGround() ? 1 : 0, CTask::kTypeFile));
}

void CTaskManager::ApplySpeedLimits(int maxUploadSpeed, int maxDownloadSpeed) {
    // Comes first because WithConfiguredLimit reads the limits back from the link; after the loops
    // it would leave the listed tasks on the old values.
    link_.SetMaxSpeeds(maxUploadSpeed, maxDownloadSpeed);
    std::lock_guard lock(listMutex_);
    for (const auto& [id, task] : task_list) WithConfiguredLimit(task);
    for (const TaskPtr& task : backgroundTasks_) WithConfiguredLimit(task);
}

void CTaskManager::_AddToTaskList(const std::vector<TaskRow>& rows) {
    for (const TaskRow& row : rows) {
        TaskPtr task = MakeTask(row);
        // A row still marked running is a transfer that an earlier session left under way. It gets
        // the priority Start gives, whatever priority was saved: a row at 40 % qualifies, one at
        // 100 % keeps its own.
        if (task->GetTaskState() == CTask::kStateRunning && task->GetTaskPercentage() < 100) {
            task->SetPriority(CTask::kPriorityUserStarted);
        }
        _InsertToTaskList(task);
    }
}

void CTaskManager::_InsertToTaskList(const TaskPtr& task) {
    std::lock_guard lock(listMutex_);
    task_list[task->GetTaskId()] = task;
    CallInsertToTaskView(task.get());
}

CTaskManager::TaskList CTaskManager::GetCompletedTasks() {
    TaskList tasks;
    const std::shared_ptr<CTaskStore> store = CurrentStore();
    if (!store) return tasks;
    for (const TaskRow& row : store->LoadCompleted()) tasks.push_back(MakeTask(row));
    return tasks;
}

std::vector<TaskRow> CTaskManager::GetCompletedDownloadRows() {
    const std::shared_ptr<CTaskStore> store = CurrentStore();
    if (!store) return {};
    std::vector<TaskRow> rows = store->LoadCompleted();
    std::erase_if(rows, [](const TaskRow& row) { return row.upload; });
    return rows;
}

CTaskManager::TaskPtr CTaskManager::CreateNewTask(const std::string& taskName, int /*unused*/,
                                                  const std::string& fileId, const std::string& fileName,
                                                  const std::string& folderId, const std::string& localPath,
                                                  bool upload, bool background) {
    const std::shared_ptr<CTaskStore> store = CurrentStore();
    if (!store) return nullptr;
    // The store may hand back the row of an earlier transfer of the same file, so the row's state,
    // not the arguments, decides what follows: a finished row is restarted, another is taken as it
    // is.
    const std::optional<TaskRow> row =
        store->CreateTaskRow({taskName, fileId, fileName, folderId, localPath, upload, background});
    if (!row) return nullptr;
    TaskPtr task = MakeTask(*row);
    if (IsFinished(*task)) {
        // The same file again after an earlier transfer of it ended: a new transfer, not the
        // old one's end state (which would report success and never move a byte).
        task = RestartFinished(*task, upload ? "-1" : fileId);
        store->UpdateTask(*task);
    }
    TaskPtr listed;
    TaskList released;  // destroyed after the list mutex
    {
        std::lock_guard lock(listMutex_);
        // Each new background task first clears out ended ones whose workers are gone. The early
        // return keeps background tasks out of task_list, so GetTask and the listing methods do
        // not see them.
        if (task->IsBackGround()) {
            const auto ended =
                std::partition(backgroundTasks_.begin(), backgroundTasks_.end(),
                               [](const TaskPtr& other) { return !IsFinished(*other) || other->HasLiveWorker(); });
            std::move(ended, backgroundTasks_.end(), std::back_inserter(released));
            backgroundTasks_.erase(ended, backgroundTasks_.end());
            backgroundTasks_.push_back(task);
            return task;
        }
        const auto found = task_list.find(task->GetTaskId());
        if (found == task_list.end()) {
            task_list[task->GetTaskId()] = task;
            CallInsertToTaskView(task.get());
            return task;
        }
        // The id is already listed. That object is returned and the new one dropped, since GetTask
        // and Save know only the listed object for an id. It goes back to kStateStopped at 0 %,
        // even if it had reached 60 %.
        listed = found->second;
    }
    listed->ChangeState(CTask::kStateStopped);
    listed->ChangePercentage(0);
    listed->SetStartState(false);
    return listed;
}

CTaskManager::TaskPtr CTaskManager::CreateNewDownloadTask(const std::string& fileId, const std::string& localPath,
                                                          bool openAfterDownload, ResultCallBack callBack,
                                                          void* context, bool background) {
    const std::string failure = "can't create new task for " + fileId + " download.";
    try {
        TaskPtr task = CreateNewTask("DownLoad for " + fileId, 0, fileId, LastPathComponent(localPath), "", localPath,
                                     false, background);
        if (!task) {
            Report(callBack, Failure(failure), context);
            return nullptr;
        }
        task->SetOpenAfterDownloaded(openAfterDownload);
        // Report swallows what the callback throws, so such an exception cannot reach the catch
        // below and be reported again as a failed creation.
        Report(callBack, Success(), context);
        return task;
    } catch (const std::exception&) {
        Report(callBack, Failure(failure), context);
        return nullptr;
    }
}

CTaskManager::TaskPtr CTaskManager::CreateNewUploadTask(const std::string& folderId, const std::string& localPath,
                                                        const std::string& /*unused*/, Json::Value& result) {
    const std::string fileName = LastPathComponent(localPath);
    if (IsNoRegularFile(localPath)) {
        // A folder, a device or a pipe has no size to upload: refused now, not retried for ever.
        result = Failure(localPath + " is not a regular file");
        return nullptr;
    }
    try {
        TaskPtr task = CreateNewTask("upload " + fileName, 0, "", fileName, folderId, localPath, true, false);
        result = task ? Success() : Failure("task is existed!");
        return task;
    } catch (const std::exception&) {
        result = Failure("can not create new task!");
        return nullptr;
    }
}

CTaskManager::TaskPtr CTaskManager::CreateNewUploadTask(const std::string& folderId, const std::string& localPath,
                                                        const std::string& unused, ResultCallBack callBack,
                                                        void* context) {
    Json::Value result;
    TaskPtr task = CreateNewUploadTask(folderId, localPath, unused, result);
    Report(callBack, result, context);
    return task;
}

CTaskManager::TaskPtr CTaskManager::CreateImmediatelyDownloadTask(const std::string& fileId,
                                                                  const std::string& localPath, ResultCallBack callBack,
                                                                  void* context) {
    const int fileNumber = ThumbnailFileNumber(fileId);
    if (fileNumber == 0) {
        Report(callBack, Failure("can't create thumbnail task for " + fileId + "."), context);
        return nullptr;
    }
    // One id per file number: "42" gives -42, so a second request for the same file finds the
    // listed task instead of making another. The number is at least 1, so negating it cannot
    // overflow.
    const int taskId = -fileNumber;
    Json::Value result = Success();
    result["task_id"] = taskId;
    TaskPtr task = GetTask(taskId);
    if (!task) {
        // Built before the list mutex is taken; if another thread has listed the id since GetTask,
        // try_emplace keeps that entry and this object is dropped after the lock. The 1 marks it
        // as a background task, so the view is not told of it.
        auto created = std::make_shared<CTask>(*this, link_, taskId, "back download " + localPath, 0, fileId, fileId,
                                               "-1", localPath, false, CTask::kStateStopped, CTask::kPriorityNormal, "",
                                               1, CTask::kTypeThumbnail);
        std::lock_guard lock(listMutex_);
        task = task_list.try_emplace(taskId, created).first->second;  // or the one listed meanwhile
    }
    Report(callBack, result, context);
    return task;
}

void CTaskManager::Start(int taskId) {
    const TaskPtr task = GetTask(taskId);
    if (!task) return;
    {
        std::lock_guard lock(task->GetLock());  // the monitor starts runs under this lock too
        if (task->IsRunning()) return;
        // Nothing is launched here: the task is left marked running but not started, at user
        // priority and without a retry pause, for the monitor to take up in a pass. A task already
        // running has returned above, so its run is not disturbed.
        task->SetStartState(false);
        task->ChangeState(CTask::kStateRunning);
        task->SetPriority(CTask::kPriorityUserStarted);
        task->ClearRetryPause();
    }
    if (const std::shared_ptr<CTaskStore> store = CurrentStore()) store->UpdateTask(*task);
}

void CTaskManager::Stop(int taskId) {
    const TaskPtr task = GetTask(taskId);
    if (!task) return;
    std::lock_guard lock(task->GetLock());
    task->SetStartState(false);
    // The priority is what sets a paused task apart from a waiting one, as both are in
    // kStateStopped.
    task->SetPriority(CTask::kPriorityPaused);
    task->ChangeState(CTask::kStateStopped);
    if (task->GetTaskType() != CTask::kTypeFile) return;
    if (const std::shared_ptr<CTaskStore> store = CurrentStore()) store->UpdateTask(*task);
}

void CTaskManager::Delete(int taskId) {
    // The row goes even when no task with this id is listed, as with completed tasks of earlier
    // sessions, which exist only in the database.
    if (const std::shared_ptr<CTaskStore> store = CurrentStore()) store->DeleteTask(taskId);
    const TaskPtr task = GetTask(taskId);
    if (!task) return;
    std::lock_guard lock(task->GetLock());
    // The task stays listed, marked deleted, until DeleteFromTaskList or _UnInit removes it; the
    // monitor's passes do so for thumbnails only.
    task->ChangeState(CTask::kStateDeleted);
    task->SetToBeDelete();
    task->SetStartState(false);
}

void CTaskManager::DeleteFromTaskList(int taskId) {
    TaskPtr removed;  // released after the list mutex
    std::lock_guard lock(listMutex_);
    const auto found = task_list.find(taskId);
    if (found == task_list.end()) return;
    removed = std::move(found->second);
    task_list.erase(found);
}

void CTaskManager::Save(CTask* task) {
    if (!task || task->GetTaskType() != CTask::kTypeFile) return;
    // Held across the write, so _UnInit cannot empty the lists between the check and the update.
    // The store mutex is taken inside it, so no code may take the list mutex while holding the
    // store mutex.
    std::lock_guard lock(listMutex_);
    const auto found = task_list.find(task->GetTaskId());
    // Compares the object, not just the id: a retired task or one from GetCompletedTasks may share
    // its id with a listed task, and its stale values must not overwrite that row. Background
    // tasks are searched one by one, as they are not in the map.
    const bool managed = (found != task_list.end() && found->second.get() == task) ||
                         std::any_of(backgroundTasks_.begin(), backgroundTasks_.end(),
                                     [&](const TaskPtr& background) { return background.get() == task; });
    if (!managed) return;
    if (const std::shared_ptr<CTaskStore> store = CurrentStore()) store->UpdateTask(*task);
}
