/*
 * Keeps one task manager factory behind a mutex and calls it on demand.
 */
#include "client/task_manager_port.h"

#include <mutex>

namespace {
std::mutex factoryMutex;
TaskManagerFactory& Factory() {
    static TaskManagerFactory factory;
    return factory;
}
}  // namespace

void SetTaskManagerFactory(TaskManagerFactory factory) {
    std::lock_guard lock(factoryMutex);
    Factory() = std::move(factory);
}

ITaskManagerPort* TaskManagerInstance() {
    TaskManagerFactory factory;
    {
        // Only the copy is made under the lock; a factory that registers another one would
        // otherwise deadlock.
        std::lock_guard lock(factoryMutex);
        factory = Factory();
    }
    return factory ? factory() : nullptr;
}
