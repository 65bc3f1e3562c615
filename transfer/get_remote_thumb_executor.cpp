/*
 * Runs one thumbnail download: the image is fetched into a partial file beside the target and
 * moved into place once it holds data. There is no resuming, so whatever cannot be moved is
 * deleted and the task fails.
 */
#include "transfer/get_remote_thumb_executor.h"

#include <json/json.h>

#include <cstdio>

#include "transfer/http_file_transfer.h"
#include "transfer/local_files.h"
#include "transfer/service_link.h"

CGetRemoteThumbExecutor::CGetRemoteThumbExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteThumbExecutor::Work) {}

void CGetRemoteThumbExecutor::Work(const std::shared_ptr<CTask>& task, CTask::RunToken run) {
    if (!task->IsRunActive(run)) return task->EndRun(run);
    const std::string localPath = task->GetFileLocalPath();
    if (PathIsTaken(localPath)) return EndRunWith(task, run, CTask::kStateCompleted, 100);

    ServiceLink& link = task->Link();
    Json::Value headers(Json::objectValue);
    if (!link.StampSession(headers)) return EndRunForRetry(task, run, false);
    headers["f_id"] = task->GetFileId();
    GetRemoteThumbFile(link.HttpClient(), link.RequestUrl("/fm/download/thumb"), headers, *task, run,
                       ThumbAttempts(link.MaxRetry()));
    // The run was paused, deleted or replaced during the request, so no outcome may be recorded
    // for it.
    if (!task->IsRunActive(run)) return task->EndRun(run);

    const std::string partialPath = localPath + kPartialFileSuffix;
    // An empty partial file counts as a failure, and so does a file that has meanwhile appeared at
    // the local path.
    if (LocalFileSize(partialPath) > 0 && MoveWithoutReplacing(partialPath, localPath)) {
        return EndRunWith(task, run, CTask::kStateCompleted, 100);
    }
    std::remove(partialPath.c_str());
    EndRunWith(task, run, CTask::kStateDeleted, 0);
}
