#pragma once

#include <cstdint>
#include <string>

// What the transfer core takes from the service client's configuration and session.

// Size of a remote file as the service reports it; -1 when it cannot be obtained.
std::int64_t QueryRemoteFileSize(const std::string& fileId);

// Speed limits (KB/s) recorded with each new task.
int MaxUploadSpeed();
int MaxDownloadSpeed();

// The signed-in user's task database: the database folder followed by the MD5 of the account
// name and ".db".
std::string TaskDatabaseFile();
