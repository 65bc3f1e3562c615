#include "transfer/get_remote_file_executor.h"

#include <json/json.h>

#include <cstdio>
#include <optional>

#include "transfer/http_file_transfer.h"
#include "transfer/local_files.h"
#include "transfer/partial_file.h"
#include "transfer/service_link.h"
#include "transfer/task_partial_file.h"

namespace {

constexpr const char* kFirstBatchPath = "/fm/download/new";
constexpr const char* kFurtherBatchPath = "/fm/download";

enum class Check { Incomplete, Finished, Busy };

// Decides, with the partial file locked, whether it is the remote file. Exactly the remote
// size: it becomes the file, or, when the remote file is empty, goes away and the task fails.
// A file that appeared at the local path meanwhile is never replaced: the task fails and the
// partial file stays. Longer than the remote file: its bytes cannot be trusted, so it is
// emptied and the download starts again from zero.
Check FinishIfComplete(const std::shared_ptr<CTask>& task, CTask::RunToken run, std::int64_t remoteSize) {
    const std::string localPath = task->GetFileLocalPath();
    std::optional<PartialFile> partial;
    const PartialFile::OpenResult opened = OpenPartialFileOf(*task, partial);
    if (opened == PartialFile::OpenResult::Busy) return Check::Busy;
    const std::int64_t localSize = partial ? partial->Size() : -1;
    if (localSize < 0) {
        CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, task->GetTaskPercentage());
        return Check::Finished;
    }
    if (localSize < remoteSize) return Check::Incomplete;
    if (localSize > remoteSize) {
        if (!partial->Truncate()) {
            CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, 0);
            return Check::Finished;
        }
        task->ChangePercentage(0);
        return Check::Incomplete;
    }
    if (localSize == 0) {
        std::remove(partial->Path().c_str());
        CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, 0);
    } else if (MoveWithoutReplacing(partial->Path(), localPath)) {
        CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateCompleted, 100);
    } else {
        CTaskWorkerExecuter::EndRunWith(task, run, CTask::kStateDeleted, task->GetTaskPercentage());
    }
    return Check::Finished;
}

}  // namespace

CGetRemoteFileExecutor::CGetRemoteFileExecutor(const std::shared_ptr<CTask>& task)
    : CTaskWorkerExecuter(task, &CGetRemoteFileExecutor::Work) {}

// Who may write the partial file ("<local path>.tmp"):
//
//   Start ──► run N launched ──► batches and size checks ──► EndRun ──► worker returned
//               │                      ▲        │
//               │ pause/delete/new run │        └─ appends only while run N is current,
//               ▼                      │           under the task's lock, at exactly the
//         run N inactive: its request in flight is aborted and nothing more is written
//
// - Within this process a task has one worker at a time: Start launches no run until the
//   worker of the previous one has returned.
// - Across processes (two programs of one user on one task database) the partial file is
//   locked while a batch writes it or a check renames it; a run that finds it locked moves
//   nothing this time and is retried after the pause.
// - Every append proves the file is exactly as long as the range's offset; completion requires
//   exactly the remote size.
//
// Ranges grow while they are answered fast, so one range may be megabytes: the pacer aborts
// it mid-way once the run is no longer current, and it is appended only when complete.
//
// The loop alternates a batch of range requests with a size check until the partial file is
// complete, the service refuses the check, a batch moves nothing, or the run ends.
void CGetRemoteFileExecutor::Work(const std::shared_ptr<CTask>& task, CTask::RunToken run) {
    if (!task->IsRunActive(run)) return task->EndRun(run);
    const std::string localPath = task->GetFileLocalPath();
    if (PathIsTaken(localPath)) return EndRunWith(task, run, CTask::kStateCompleted, 100);

    const std::string fileId = task->GetFileId();
    ServiceLink& link = task->Link();
    RequestSize rangeSize(kRangeBytes, kLargestRangeBytes, link.PinRequestSizes());
    TransferPacer pacer(*task, run);
    bool madeProgress = false;
    const char* path = kFirstBatchPath;
    while (task->IsRunActive(run)) {
        Json::Value headers(Json::objectValue);
        if (!link.StampSession(headers)) return EndRunForRetry(task, run, false);
        headers["f_id"] = fileId;
        const std::int64_t moved = GetRemoteFile(link.HttpClient(), link.RequestUrl(path),
                                                 Json::Value(Json::objectValue), headers, *task, run, rangeSize, pacer);
        madeProgress = madeProgress || moved > 0;
        path = kFurtherBatchPath;
        if (!task->IsRunActive(run)) break;

        const std::int64_t remoteSize = link.QueryRemoteFileSize(fileId);
        if (!task->IsRunActive(run)) break;
        if (remoteSize < 0) return EndRunForRetry(task, run, madeProgress);
        switch (FinishIfComplete(task, run, remoteSize)) {
            case Check::Finished:
                return;
            case Check::Busy:
                return EndRunForRetry(task, run, madeProgress);
            case Check::Incomplete:
                break;
        }
        if (moved == 0) return EndRunForRetry(task, run, madeProgress);
    }
    task->EndRun(run);
}
