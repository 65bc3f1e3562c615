/*
 * Opens a download's partial file against the identity the task has recorded, and updates and
 * saves the task only if Open changed that identity, whatever result it returns.
 */
#include "transfer/task_partial_file.h"

#include "transfer/http_file_transfer.h"
#include "transfer/task_sink.h"

PartialFile::OpenResult OpenPartialFileOf(CTask& task, std::optional<PartialFile>& opened) {
    const PartialFileIdentity recorded = task.GetPartialFile();
    PartialFileIdentity identity = recorded;
    const PartialFile::OpenResult result =
        PartialFile::Open(task.GetFileLocalPath() + kPartialFileSuffix, identity, opened);
    if (identity != recorded) {
        task.SetPartialFile(identity);
        task.Sink().SaveTask(task);
    }
    return result;
}
