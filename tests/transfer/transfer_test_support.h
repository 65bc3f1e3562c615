#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "transfer/task.h"
#include "transfer/task_manager.h"

// A fresh folder under the system temp folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Replaces the three executors by fakes on real worker threads: a run waits until the test
// ends it. Restores the built-in executors and waits for every worker on destruction.
class FakeRuns {
public:
    FakeRuns();
    ~FakeRuns();

    // Ids of the tasks whose runs were launched, in launch order.
    std::vector<int> Launched() const;
    // Blocks until at least count runs were launched.
    void WaitLaunched(std::size_t count) const;
    // Ends the task's waiting runs and returns when they have ended and their worker threads
    // returned: a run still active gets the final state first.
    void Finish(int taskId, int finalState);

private:
    static void Work(const std::shared_ptr<CTask>& task, CTask::RunToken run);
    void EndAll();

    struct Run {
        std::shared_ptr<CTask> task;
        bool finish = false;
        int finalState = CTask::kStateCompleted;
        bool ended = false;
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<int> launched_;
    std::vector<int> registered_;
    std::vector<std::shared_ptr<Run>> waiting_;
    bool closing_ = false;
};

// What a completion callback was given; pass Reply::Remember with the reply as its pointer.
struct Reply {
    int calls = 0;
    Json::Value result;
    static void Remember(Json::Value& result, void* reply);
};

// Records what reaches the two view callbacks.
struct ViewEvent {
    bool isNew;
    int taskId;
    int state;
    int percentage;
};

class ViewRecorder {
public:
    ViewRecorder();   // registers both callbacks
    ~ViewRecorder();  // unregisters them
    std::vector<ViewEvent> Events() const;
    std::vector<int> NewTaskIds() const;
    int UpdatesOf(int taskId) const;

private:
    static void OnNew(void* task);
    static void OnUpdate(void* task);
    void Record(bool isNew, void* task);
    mutable std::mutex mutex_;
    std::vector<ViewEvent> events_;
};

// Initialises the task manager on a database file of its own and uninitialises it at the end;
// the monitor runs fast.
class ManagerSession {
public:
    explicit ManagerSession(const std::string& databaseFile);
    ~ManagerSession();
    CTaskManager& operator*() const { return *CTaskManager::GetInstance(); }
    CTaskManager* operator->() const { return CTaskManager::GetInstance(); }
};

// Waits until the task has completed (3) or failed (-2) and returns that state; gives up after
// a generous while so that a hang fails the test instead of the run.
int WaitForTaskEnd(const std::shared_ptr<CTask>& task);

// The whole contents of a file ("" when missing).
std::string ReadWholeFile(const std::string& path);
// Writes bytes to a new file.
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Random bytes (fixed seed per size, so failures repeat).
std::string RandomBytes(std::size_t size);
