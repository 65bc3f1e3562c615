#pragma once

#include <atomic>
#include <climits>
#include <mutex>
#include <string>

// The client configuration record. Exactly one instance exists: MarletClient::Config.
// Fields are written on the UI thread and read from request and transfer threads, so every
// access is guarded (strings) or atomic (numbers).
class MarletConfig {
public:
    // Copies hold every field; a copy may live anywhere and is destroyed like any value.
    MarletConfig(const MarletConfig& other);
    MarletConfig& operator=(const MarletConfig& other);
    ~MarletConfig() = default;

    std::string GetTempFolder() const;
    void SetTempFolder(std::string folder);
    std::string GetDbFilePath() const;
    // Stores the folder of the per-user task database and brings the task manager up once.
    void SetDbFilePath(const std::string& path);
    std::string GetServerUrl() const;
    void SetServerUrl(std::string url);
    std::string GetLogFile() const;
    void SetLogFile(std::string path);
    int GetMaxRetry() const { return maxRetry_; }
    void SetMaxRetry(int value) { maxRetry_ = value; }
    int GetMaxUploadSpeed() const { return maxUploadSpeed_; }
    void SetMaxUploadSpeed(int value) { maxUploadSpeed_ = value; }
    int GetMaxDownloadSpeed() const { return maxDownloadSpeed_; }
    void SetMaxDownloadSpeed(int value) { maxDownloadSpeed_ = value; }
    int GetMaxUploadThreads() const { return maxUploadThreads_; }
    void SetMaxUploadThreads(int value) { maxUploadThreads_ = value; }
    void SetMaxDownloadThreads(int value) { maxDownloadThreads_ = value; }
    // Transfers keep to their first request size (1024-byte ranges, 100 KB pieces) instead of
    // growing it, for a service that needs the small requests.
    bool GetPinRequestSizes() const { return pinRequestSizes_; }
    void SetPinRequestSizes(bool pinned) { pinRequestSizes_ = pinned; }

private:
    friend class MarletClient;
    MarletConfig();

    mutable std::mutex mutex_;
    std::string tempFolder_;
    std::string dbFilePath_;
    std::string serverUrl_;
    std::string logFile_;
    std::atomic<int> maxRetry_{0};
    std::atomic<int> maxUploadSpeed_{INT_MAX};
    std::atomic<int> maxDownloadSpeed_{INT_MAX};
    std::atomic<int> maxUploadThreads_{3};
    std::atomic<int> maxDownloadThreads_{3};
    std::atomic<bool> pinRequestSizes_{false};
};
