#include "transfer/multi_post_request_executer.h"

CMultiPostRequestExecuter::CMultiPostRequestExecuter(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CMultiPostRequestExecuter::Work) {}

void CMultiPostRequestExecuter::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  // The transfer itself is not built yet: the run ends at once, moving nothing, and the task
  // waits in state 0 for its next due start.
  if (task->IsRunActive(run)) task->ChangeState(CTask::kStateStopped);
  task->RecordRunProgress(false);
  task->EndRun(run);
}
