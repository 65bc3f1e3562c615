/*
 * Gives the transfer tests control over when a task's run ends and a record of what the task
 * manager reports. The callbacks are static functions, so they find the object in use through two
 * file-wide atomic pointers, which limits the fake runs and the recorder to one live object each
 * at a time. A fake run goes from the executer factory to a worker thread, where it registers and
 * blocks until Finish or the destructor releases it. Lists shared with other threads are guarded
 * by a mutex in the object that owns them.
 */
#include "transfer_test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "transfer/task_executer.h"
#include "transfer/task_worker_executer.h"

namespace {

std::atomic<FakeRuns*> currentRuns{nullptr};
std::atomic<ViewRecorder*> currentRecorder{nullptr};

}  // namespace

TempFolder::TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("marlet_transfer_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::filesystem::remove_all(path_, ignored);
}

FakeRuns::FakeRuns() {
    currentRuns = this;
    for (TaskExecuterKind kind :
         {TaskExecuterKind::Upload, TaskExecuterKind::FileDownload, TaskExecuterKind::ThumbDownload}) {
        SetTaskExecuterFactory(kind, [this](const std::shared_ptr<CTask>& task) {
            {
                // The launch is logged before the worker has entered Work, so launched_ can be
                // ahead of registered_ for a while; Finish waits until the two agree.
                std::lock_guard lock(mutex_);
                launched_.push_back(task->GetTaskId());
                changed_.notify_all();
            }
            return std::make_shared<CTaskWorkerExecuter>(task, &FakeRuns::Work);
        });
    }
}

FakeRuns::~FakeRuns() {
    // The order matters: EndAll releases the blocked runs, the workers then finish while mutex_,
    // the lists and currentRuns still exist, and only afterwards are the factories, which captured
    // this, removed.
    EndAll();
    CTaskWorkerExecuter::WaitForWorkers();
    for (TaskExecuterKind kind :
         {TaskExecuterKind::Upload, TaskExecuterKind::FileDownload, TaskExecuterKind::ThumbDownload}) {
        SetTaskExecuterFactory(kind, nullptr);
    }
    currentRuns = nullptr;
}

std::vector<int> FakeRuns::Launched() const {
    std::lock_guard lock(mutex_);
    return launched_;
}

void FakeRuns::Finish(int taskId, int finalState) {
    std::unique_lock lock(mutex_);
    // Every run launched for the task has reached its worker.
    changed_.wait(lock, [&] {
        // With launched_ {7, 7} and registered_ {7}, Finish for task 7 waits for the second
        // worker; otherwise that run would be missed and stay blocked. For a task never launched,
        // 0 equals 0 and Finish returns without ending anything.
        return std::count(launched_.begin(), launched_.end(), taskId) ==
               std::count(registered_.begin(), registered_.end(), taskId);
    });
    std::vector<std::shared_ptr<Run>> finishing;
    std::vector<std::shared_ptr<CTask>> tasks;
    for (const auto& run : waiting_) {
        if (run->task->GetTaskId() != taskId || run->finish) continue;
        run->finish = true;
        run->finalState = finalState;
        finishing.push_back(run);
        // Work resets run->task before it sets ended, so the task is kept here for the
        // HasLiveWorker check.
        tasks.push_back(run->task);
    }
    changed_.notify_all();
    changed_.wait(lock, [&] {
        return std::all_of(finishing.begin(), finishing.end(), [](const auto& run) { return run->ended; });
    });
    lock.unlock();
    // The next run may start only once the worker thread itself has returned.
    for (const auto& task : tasks) {
        while (task->HasLiveWorker()) std::this_thread::yield();
    }
}

void FakeRuns::EndAll() {
    std::lock_guard lock(mutex_);
    // closing_ stays set, so a worker that registers after this loop sees it in Work and ends
    // itself.
    closing_ = true;
    for (const auto& run : waiting_) {
        run->finish = true;
        run->finalState = CTask::kStateStopped;
    }
    changed_.notify_all();
}

void FakeRuns::Work(const std::shared_ptr<CTask>& task, CTask::RunToken token) {
    FakeRuns& runs = *currentRuns;
    auto run = std::make_shared<Run>();
    run->task = task;
    std::unique_lock lock(runs.mutex_);
    runs.waiting_.push_back(run);
    runs.registered_.push_back(task->GetTaskId());
    runs.changed_.notify_all();
    if (runs.closing_) {
        run->finish = true;
        run->finalState = CTask::kStateStopped;
    }
    runs.changed_.wait(lock, [&] { return run->finish; });
    // ChangeState and EndRun are called with mutex_ released, because the factory and Launched
    // lock the same non-recursive mutex.
    lock.unlock();
    // A run whose token is no longer active leaves the task's state alone, but still ends its run
    // below.
    if (task->IsRunActive(token)) task->ChangeState(run->finalState);
    task->EndRun(token);
    lock.lock();
    std::erase(runs.waiting_, run);
    run->task.reset();
    run->ended = true;
    runs.changed_.notify_all();
}

void FakeRuns::WaitLaunched(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return launched_.size() >= count; });
}

ViewRecorder::ViewRecorder() {
    currentRecorder = this;
    CTaskManager::GetInstance()->SetTaskViewNewTaskCallBack(&ViewRecorder::OnNew);
    CTaskManager::GetInstance()->SetTaskViewUpdateTaskCallBack(&ViewRecorder::OnUpdate);
}

ViewRecorder::~ViewRecorder() {
    CTaskManager::GetInstance()->SetTaskViewNewTaskCallBack(nullptr);
    CTaskManager::GetInstance()->SetTaskViewUpdateTaskCallBack(nullptr);
    currentRecorder = nullptr;
}

void ViewRecorder::OnNew(void* task) { currentRecorder.load()->Record(true, task); }

void ViewRecorder::OnUpdate(void* task) { currentRecorder.load()->Record(false, task); }

void ViewRecorder::Record(bool isNew, void* pointer) {
    const auto* task = static_cast<CTask*>(pointer);
    std::lock_guard lock(mutex_);
    // The values are copied during the callback, so later changes to the task do not alter the
    // event.
    events_.push_back({isNew, task->GetTaskId(), task->GetTaskState(), task->GetTaskPercentage()});
}

std::vector<ViewEvent> ViewRecorder::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<int> ViewRecorder::NewTaskIds() const {
    std::vector<int> ids;
    for (const ViewEvent& event : Events()) {
        if (event.isNew) ids.push_back(event.taskId);
    }
    return ids;
}

int ViewRecorder::UpdatesOf(int taskId) const {
    int count = 0;
    for (const ViewEvent& event : Events()) {
        if (!event.isNew && event.taskId == taskId) ++count;
    }
    return count;
}

ManagerSession::ManagerSession(const std::string& databaseFile) {
    CTaskManager::GetInstance()->SetMonitorPace({std::chrono::milliseconds(1), std::chrono::milliseconds(0)});
    CTaskManager::GetInstance()->_Init(databaseFile);
}

ManagerSession::~ManagerSession() { CTaskManager::GetInstance()->StopTaskMonitor(); }

void Reply::Remember(Json::Value& result, void* reply) {
    auto* self = static_cast<Reply*>(reply);
    ++self->calls;
    self->result = result;
}

int WaitForTaskEnd(const std::shared_ptr<CTask>& task) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        const int state = task->GetTaskState();
        if (state == CTask::kStateCompleted || state == CTask::kStateDeleted) return state;
        // After five minutes the current state is returned whatever it is, so callers have to
        // compare the result.
        if (std::chrono::steady_clock::now() > deadline) return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t size) {
    // Seeding with the size makes two calls for the same size return identical bytes, so files
    // that must differ need different sizes.
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}
