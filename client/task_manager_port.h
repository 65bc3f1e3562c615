#pragma once

#include <functional>
#include <string>

// The client's view of the transfer task manager. The transfer subsystem implements it (its
// CTaskManager derives from this) and registers a factory with SetTaskManagerFactory at
// program start; until then the client runs without transfers and every forwarding call is a
// no-op.
class ITaskManagerPort {
public:
    using TaskViewCallBack = void (*)(void* task);

    virtual ~ITaskManagerPort() = default;
    // Opens the per-user task store in dbFolder unless it is open already.
    virtual void InitOnce(const std::string& dbFolder) = 0;
    virtual void StartTaskMonitor() = 0;
    virtual void StopTaskMonitor() = 0;
    virtual void SetTaskViewUpdateTaskCallBack(TaskViewCallBack callBack) = 0;
    virtual void SetTaskViewNewTaskCallBack(TaskViewCallBack callBack) = 0;
};

// The factory returns the process-wide task manager (creating it on first use).
using TaskManagerFactory = std::function<ITaskManagerPort*()>;
void SetTaskManagerFactory(TaskManagerFactory factory);
// The task manager from the registered factory, or null when none is registered.
ITaskManagerPort* TaskManagerInstance();
