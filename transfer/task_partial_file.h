#pragma once

#include <optional>

#include "transfer/partial_file.h"
#include "transfer/task.h"

// Opens and locks the partial file of a download (its local path + ".tmp"): the one the task
// created, else a new one, recorded with the task and saved before a byte goes into it, so that
// a later run, in this process or after a restart, adopts that file and nothing else.
PartialFile::OpenResult OpenPartialFileOf(CTask& task, std::optional<PartialFile>& opened);
