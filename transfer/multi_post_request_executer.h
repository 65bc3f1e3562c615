#pragma once

#include <memory>

#include "transfer/task_worker_executer.h"

// Uploads the task's local file into its remote folder in pieces.
class CMultiPostRequestExecuter : public CTaskWorkerExecuter {
public:
    explicit CMultiPostRequestExecuter(const std::shared_ptr<CTask>& task);

    // The worker body of one run.
    static void Work(const std::shared_ptr<CTask>& task, CTask::RunToken run);
};
