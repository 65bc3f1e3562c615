#pragma once

#include <json/value.h>

#include <cstdint>

#include "transfer/service_link.h"

// The program's link: the engine's reads of the service client, answered from MarletClient's
// configuration, session and HTTP client. Built once, where the process-wide task manager is.
class ClientLink final : public ServiceLink {
public:
    bool StampSession(Json::Value& headers) override;
    std::string RequestUrl(const std::string& path) override;
    const CJsonHttpClient& HttpClient() override;
    void VerifyUpload(const std::string& folderId, const std::string& wireName, std::int64_t fileSize,
                      Json::Value& reply) override;
    void UploadState(const std::string& sname, Json::Value& reply) override;
    bool PinRequestSizes() override;
    std::string TempFolder() override;
    int MaxRetry() override;
    std::int64_t QueryRemoteFileSize(const std::string& fileId) override;
    int MaxUploadSpeed() override;
    int MaxDownloadSpeed() override;
    void SetMaxSpeeds(int maxUploadSpeed, int maxDownloadSpeed) override;
    std::string TaskDatabaseFolder() override;
    // The folder (which ends with a separator) followed by the MD5 of the account name and ".db".
    std::optional<std::string> TaskDatabaseFile(const std::string& databaseFolder) override;
};

// The size a "/fm/getFileInfo" reply gives; -1 when it refuses or gives no sound size (a
// negative, fractional or text size, one beyond 2^63, a reply of the wrong shape).
std::int64_t RemoteFileSizeOf(const Json::Value& reply);
