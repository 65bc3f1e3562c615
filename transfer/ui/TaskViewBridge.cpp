/*
 * Turns the task manager's callbacks for new and changed tasks into messages to one registered
 * host, skipping null and background tasks.
 */
#include "transfer/ui/TaskViewBridge.h"

#include "transfer/task.h"
#include "transfer/task_manager.h"

#include <mutex>

namespace transfer_ui {
namespace {

std::mutex targetMutex;
ITransStatusHost* target = nullptr;

void Post(DuiLib::UINT message, void* task) {
    auto* posted = static_cast<CTask*>(task);
    if (posted == nullptr || posted->IsBackGround()) return;
    // Held during the post as well, so DisconnectTaskView waits for a post in progress and the
    // host may be destroyed afterwards.
    std::lock_guard lock(targetMutex);
    if (target) target->PostTaskMessage(message, posted->GetTaskId());
}

void PostNewTask(void* task) { Post(WM_TRANSFER_NEW_TASK, task); }
void PostTaskUpdate(void* task) { Post(WM_TRANSFER_UPDATE_TASK, task); }

}  // namespace

void ConnectTaskView(ITransStatusHost* host) {
    {
        std::lock_guard lock(targetMutex);
        target = host;
    }
    CTaskManager* manager = CTaskManager::GetInstance();
    manager->SetTaskViewNewTaskCallBack(&PostNewTask);
    manager->SetTaskViewUpdateTaskCallBack(&PostTaskUpdate);
}

void DisconnectTaskView() {
    std::lock_guard lock(targetMutex);
    target = nullptr;
}

}  // namespace transfer_ui
