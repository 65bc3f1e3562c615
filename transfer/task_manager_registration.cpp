#include "transfer/task_manager_registration.h"

#include "client/task_manager_port.h"
#include "transfer/task_manager.h"

void RegisterTaskManager() {
    SetTaskManagerFactory([]() -> ITaskManagerPort* { return CTaskManager::GetInstance(); });
}
