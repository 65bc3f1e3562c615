#include "transfer/get_remote_thumb_executor.h"

CGetRemoteThumbExecutor::CGetRemoteThumbExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteThumbExecutor::Work) {}

void CGetRemoteThumbExecutor::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  // The transfer itself is not built yet: the run ends at once, moving nothing, and the task
  // waits in state 0 for its next due start.
  if (task->IsRunActive(run)) task->ChangeState(CTask::kStateStopped);
  task->RecordRunProgress(false);
  task->EndRun(run);
}
