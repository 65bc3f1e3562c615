#include "transfer/task_manager_registration.h"

#include "client/task_manager_port.h"
#include "transfer/client_link.h"
#include "transfer/task_manager.h"

CTaskManager* CTaskManager::GetInstance() {
    // Never destroyed, nor its link: detached workers may still use both while the process ends.
    static ServiceLink* const link = new ClientLink;
    static CTaskManager* const instance = new CTaskManager(*link);
    return instance;
}

void RegisterTaskManager() {
    SetTaskManagerFactory([]() -> ITaskManagerPort* { return CTaskManager::GetInstance(); });
}
