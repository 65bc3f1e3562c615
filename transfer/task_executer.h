#pragma once

#include <functional>
#include <memory>

class CTask;

// One run of one task. Execute marks the task running and hands the transfer to a worker
// thread of its own; it returns at once.
class ITaskExecuter {
public:
    virtual ~ITaskExecuter() = default;
    virtual void Execute() = 0;
};

// The three kinds of work a task can need.
enum class TaskExecuterKind { Upload, FileDownload, ThumbDownload };

// Upload flag set: upload; a download of task type 1: thumbnail; any other download: file.
TaskExecuterKind ExecuterKindOf(const CTask& task);

// Builds the executor of one run. The executor must not own the task: the task owns it.
using TaskExecuterFactory = std::function<std::shared_ptr<ITaskExecuter>(const std::shared_ptr<CTask>& task)>;

// Replaces the executor built for one kind of task; an empty factory restores the built-in one.
void SetTaskExecuterFactory(TaskExecuterKind kind, TaskExecuterFactory factory);

// The executor for the task's kind, from the registered factory or the built-in executor.
std::shared_ptr<ITaskExecuter> CreateTaskExecuter(const std::shared_ptr<CTask>& task);
