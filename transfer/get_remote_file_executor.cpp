#include "transfer/get_remote_file_executor.h"

#include <json/json.h>

#include <cstdio>

#include "client/marlet_client.h"
#include "transfer/http_file_transfer.h"
#include "transfer/local_files.h"
#include "transfer/task_manager.h"

namespace {

constexpr const char* kFirstBatchPath = "/fm/download/new";
constexpr const char* kFurtherBatchPath = "/fm/download";

// The service's size of the file; -1 when it refuses or answers without one.
std::int64_t RemoteSize(const Json::Value& reply) {
  if (MarletClient::GetResponseCode(reply) != 0) return -1;
  const Json::Value& files = reply["files"];
  if (!files.isArray() || files.empty() || !files[0].isObject()) return -1;
  const Json::Value& size = files[0]["f_size"];
  return size.isIntegral() ? size.asInt64() : -1;
}

// The partial file has reached the remote size: it becomes the file, or, when the remote file
// is empty, goes away and the task fails. A file that appeared at the local path meanwhile is
// never replaced: the task fails and the partial file stays.
void Finish(const std::shared_ptr<CTask>& task, CTask::RunToken run, std::int64_t localSize) {
  const std::string localPath = task->GetFileLocalPath();
  const std::string partialPath = localPath + kPartialFileSuffix;
  if (localSize == 0) {
    std::remove(partialPath.c_str());
    CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, 0);
  } else if (MoveWithoutReplacing(partialPath, localPath)) {
    CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateCompleted, 100);
  } else {
    CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, task->GetTaskPercentage());
  }
}

}  // namespace

CGetRemoteFileExecutor::CGetRemoteFileExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteFileExecutor::Work) {}

// Alternates a batch of range requests with a size check on this one thread until the partial
// file is complete, the service refuses the check, a batch moves nothing, or the run ends.
void CGetRemoteFileExecutor::Work(std::shared_ptr<CTask> task, CTask::RunToken run) {
  if (!task->IsRunActive(run)) return task->EndRun(run);
  const std::string localPath = task->GetFileLocalPath();
  if (PathIsTaken(localPath)) return EndRunWith(task, run, CTask::kStateCompleted, 100);

  const std::string fileId = task->GetFileId();
  const std::string partialPath = localPath + kPartialFileSuffix;
  bool madeProgress = false;
  const char* path = kFirstBatchPath;
  while (task->IsRunActive(run)) {
    Json::Value headers(Json::objectValue);
    if (MarletClient::GetFromUserSession(headers) != 1) return EndRunForRetry(task, run, false);
    headers["f_id"] = fileId;
    const std::int64_t moved = GetRemoteFile(MarletClient::client, MarletClient::GetRequestURL(path),
                                             Json::Value(Json::objectValue), headers, *task, run);
    madeProgress = madeProgress || moved > 0;
    path = kFurtherBatchPath;
    if (!task->IsRunActive(run)) break;

    Json::Value reply;
    MarletClient::FmGetFileInfo(fileId, reply);
    if (!task->IsRunActive(run)) break;
    const std::int64_t remoteSize = RemoteSize(reply);
    if (remoteSize < 0) return EndRunForRetry(task, run, madeProgress);
    const std::int64_t localSize = LocalFileSize(partialPath);
    if (localSize >= remoteSize) return Finish(task, run, localSize);
    if (moved == 0) return EndRunForRetry(task, run, madeProgress);
  }
  task->EndRun(run);
}
