#pragma once

#include <json/json.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/server_process.h"
#include "transfer_test_support.h"

// A signed-in account on a marlet-server of its own, with the task manager on a fresh database.
// The monitor is started by the test (StartMonitor), so tasks can be prepared first.
class LiveService {
public:
    LiveService();
    ~LiveService();

    void StartMonitor();
    // Ends the task manager as at the end of the program and starts it again on the same database
    // (the monitor stays stopped).
    void RestartManager();
    const TempFolder& Folder() const { return folder_; }

    // Uploads a file into the top folder and returns the new file id ("" when it failed).
    std::string Upload(const std::string& localPath);
    std::shared_ptr<CTask> NewUpload(const std::string& localPath);
    // Creates the download task (the monitor starts it).
    std::shared_ptr<CTask> NewDownload(const std::string& fileId, const std::string& localPath);

private:
    static std::filesystem::path ServerData(const TempFolder& folder);
    TempFolder folder_;
    marlet::testing::ServerProcess server_;
    std::optional<ManagerSession> session_;
};
