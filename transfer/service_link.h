#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

class CJsonHttpClient;

// What the transfer engine takes from the service client: the signed-in session, the service's
// address, the HTTP client, the few service calls of a transfer and the settings that shape one.
// The manager is handed one and gives it to every task it makes; a task's executors reach it
// through their task. The program's link is ClientLink (client_link.h); a test may give a task
// its own. A link outlives every task that holds it and their workers. Every method may be
// called from several threads at once.
class ServiceLink {
public:
    virtual ~ServiceLink() = default;

    // --- Called on a run's worker thread (the executors, http_file_transfer) ---

    // Stamps the session's headers (client_tag, usr_id, usr_name, usr_token) into headers;
    // false without a session, or when they cannot be read.
    virtual bool StampSession(Json::Value& headers) = 0;
    // The service's address followed by path.
    virtual std::string RequestUrl(const std::string& path) = 0;
    // The client whose handles (trace, shared connections) the transfers use.
    virtual const CJsonHttpClient& HttpClient() = 0;
    // The service's "/fm/uploadVerify" and "/fm/uploadState" replies (or the failure as a result).
    virtual void VerifyUpload(const std::string& folderId, const std::string& wireName, std::int64_t fileSize,
                              Json::Value& reply) = 0;
    virtual void UploadState(const std::string& sname, Json::Value& reply) = 0;
    // Transfers keep to their first request size instead of growing it.
    virtual bool PinRequestSizes() = 0;
    // Where an upload's pieces are written before they are posted.
    virtual std::string TempFolder() = 0;
    // Retries of a thumbnail download (0: the default).
    virtual int MaxRetry() = 0;

    // --- Called on the thread that creates a download task (a caller of the manager), on a
    // download's worker thread, and on any thread that asks a download of unknown size for its
    // size (the transfer view on the UI thread, marlet-cli's progress on its main thread) ---

    // Size of a remote file as the service reports it; -1 when it cannot be obtained.
    virtual std::int64_t QueryRemoteFileSize(const std::string& fileId) = 0;

    // --- Called by the manager, on the threads of its callers (the UI thread, marlet-cli's main
    // thread, the thread that signs in or out) ---

    // Speed limits (KB/s) recorded with each new task and applied to listed ones.
    virtual int MaxUploadSpeed() = 0;
    virtual int MaxDownloadSpeed() = 0;
    virtual void SetMaxSpeeds(int maxUploadSpeed, int maxDownloadSpeed) = 0;
    // The configured folder of the per-user task databases.
    virtual std::string TaskDatabaseFolder() = 0;
    // The signed-in user's task database in the given folder; none without a session.
    virtual std::optional<std::string> TaskDatabaseFile(const std::string& databaseFolder) = 0;
};
