#include "transfer/get_remote_thumb_executor.h"

#include <utility>

CGetRemoteThumbExecutor::CGetRemoteThumbExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteThumbExecutor::Work) {}

void CGetRemoteThumbExecutor::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  EndRunWithoutTransfer(std::move(task), run);
}
