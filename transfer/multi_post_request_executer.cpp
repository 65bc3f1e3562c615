#include "transfer/multi_post_request_executer.h"

#include <utility>

CMultiPostRequestExecuter::CMultiPostRequestExecuter(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CMultiPostRequestExecuter::Work) {}

void CMultiPostRequestExecuter::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  EndRunWithoutTransfer(std::move(task), run);
}
