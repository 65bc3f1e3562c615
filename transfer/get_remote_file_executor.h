#pragma once

#include <memory>

#include "transfer/task_worker_executer.h"

// Downloads one remote file, resumably, into the task's local path.
class CGetRemoteFileExecutor : public CTaskWorkerExecuter {
public:
    explicit CGetRemoteFileExecutor(const std::shared_ptr<CTask>& task);

    // The worker body of one run.
    static void Work(const std::shared_ptr<CTask>& task, CTask::RunToken run);
};
