#include "transfer/client_link.h"

#include <climits>

std::int64_t QueryRemoteFileSize(const std::string& /*fileId*/) { return -1; }

int MaxUploadSpeed() { return INT_MAX; }

int MaxDownloadSpeed() { return INT_MAX; }

std::string TaskDatabaseFile() { return ""; }
