#pragma once

#include <memory>

#include "transfer/task_worker_executer.h"

// Fetches one thumbnail image in a single request.
class CGetRemoteThumbExecutor : public CTaskWorkerExecuter {
public:
    explicit CGetRemoteThumbExecutor(const std::shared_ptr<CTask>& task);

    // The worker body of one run.
    static void Work(const std::shared_ptr<CTask>& task, CTask::RunToken run);
};
