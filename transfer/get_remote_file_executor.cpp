#include "transfer/get_remote_file_executor.h"

#include <utility>

CGetRemoteFileExecutor::CGetRemoteFileExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteFileExecutor::Work) {}

void CGetRemoteFileExecutor::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  EndRunWithoutTransfer(std::move(task), run);
}
