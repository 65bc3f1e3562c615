#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// What the transfer core takes from the service client's configuration and session.

// Size of a remote file as the service reports it; -1 when it cannot be obtained.
std::int64_t QueryRemoteFileSize(const std::string& fileId);
// The size a "/fm/getFileInfo" reply gives; -1 when it refuses or gives no sound size (a
// negative, fractional or text size, one beyond 2^63, a reply of the wrong shape).
std::int64_t RemoteFileSizeOf(const Json::Value& reply);

// Speed limits (KB/s) recorded with each new task.
int MaxUploadSpeed();
int MaxDownloadSpeed();
void SetMaxSpeeds(int maxUploadSpeed, int maxDownloadSpeed);

// The signed-in user's task database in the given folder: the folder (which ends with a
// separator) followed by the MD5 of the account name and ".db". None without a session.
std::optional<std::string> TaskDatabaseFile(const std::string& databaseFolder);
