/*
 * Picks the executor for one run of a task. CreateTaskExecuter classifies the task, looks in a
 * process-wide table for a factory registered for that kind, and falls back to the built-in
 * executor when the slot is empty. SetTaskExecuterFactory writes the same table; both hold its
 * mutex only while they touch a slot.
 */
#include "transfer/task_executer.h"

#include <array>
#include <mutex>

#include "transfer/get_remote_file_executor.h"
#include "transfer/get_remote_thumb_executor.h"
#include "transfer/multi_post_request_executer.h"
#include "transfer/task.h"

namespace {

// Must equal the number of TaskExecuterKind enumerators, since their values index the factory
// array unchecked.
constexpr std::size_t kKindCount = 3;

struct FactoryTable {
    std::mutex mutex;
    std::array<TaskExecuterFactory, kKindCount> factories;
};

FactoryTable& Factories() {
    static FactoryTable table;
    return table;
}

std::shared_ptr<ITaskExecuter> BuiltInExecuter(TaskExecuterKind kind, const std::shared_ptr<CTask>& task) {
    switch (kind) {
        case TaskExecuterKind::Upload:
            return std::make_shared<CMultiPostRequestExecuter>(task);
        case TaskExecuterKind::ThumbDownload:
            return std::make_shared<CGetRemoteThumbExecutor>(task);
        case TaskExecuterKind::FileDownload:
            break;
    }
    return std::make_shared<CGetRemoteFileExecutor>(task);
}

}  // namespace

TaskExecuterKind ExecuterKindOf(const CTask& task) {
    if (task.IsUpload()) return TaskExecuterKind::Upload;
    if (task.GetTaskType() == CTask::kTypeThumbnail) return TaskExecuterKind::ThumbDownload;
    return TaskExecuterKind::FileDownload;
}

void SetTaskExecuterFactory(TaskExecuterKind kind, TaskExecuterFactory factory) {
    FactoryTable& table = Factories();
    std::lock_guard lock(table.mutex);
    table.factories[static_cast<std::size_t>(kind)] = std::move(factory);
}

std::shared_ptr<ITaskExecuter> CreateTaskExecuter(const std::shared_ptr<CTask>& task) {
    const TaskExecuterKind kind = ExecuterKindOf(*task);
    // Copied under the mutex and called after it is released, so a factory may call
    // SetTaskExecuterFactory itself without deadlocking.
    TaskExecuterFactory factory;
    {
        FactoryTable& table = Factories();
        std::lock_guard lock(table.mutex);
        factory = table.factories[static_cast<std::size_t>(kind)];
    }
    return factory ? factory(task) : BuiltInExecuter(kind, task);
}
