#pragma once

#include <string>
#include <vector>

// The same requests as the engine, with nothing around them: one reused easy handle, 1024-byte
// ranges appended straight to the file; verify, state and one post per 100 KB piece held in
// memory. For comparison only. Header lines are the session's "name:value" lines.
bool MinimalDownload(const std::string& baseUrl, const std::vector<std::string>& sessionLines,
                     const std::string& fileId, long long size, const std::string& localPath);
// The new file's id, or "" on failure.
std::string MinimalUpload(const std::string& baseUrl, const std::vector<std::string>& sessionLines,
                          const std::string& localPath, const std::string& remoteName);
