/*
 * Stores the client's settings so that several threads can read and change them: texts are copied
 * in and out under one mutex, numbers and the flag are atomics. Construction resolves the server
 * URL from the application settings file. Setting the database path also starts the task manager,
 * if one is registered.
 */
#include "client/marlet_config.h"

#include "client/server_url.h"
#include "client/task_manager_port.h"
#include "platform/app_folder.h"

MarletConfig::MarletConfig() : serverUrl_(ResolveServerUrl(platform::ApplicationSettingsFile())) {}

// The new object gets its own mutex, since a mutex cannot be copied; the assignment then fills the
// fields.
MarletConfig::MarletConfig(const MarletConfig& other) { *this = other; }

MarletConfig& MarletConfig::operator=(const MarletConfig& other) {
    if (this == &other) return *this;
    // Locks both mutexes without deadlock, even when two threads assign in opposite directions.
    // The self-check above keeps one mutex from being locked twice.
    std::scoped_lock lock(mutex_, other.mutex_);
    tempFolder_ = other.tempFolder_;
    dbFilePath_ = other.dbFilePath_;
    serverUrl_ = other.serverUrl_;
    logFile_ = other.logFile_;
    maxRetry_ = other.maxRetry_.load();
    maxUploadSpeed_ = other.maxUploadSpeed_.load();
    maxDownloadSpeed_ = other.maxDownloadSpeed_.load();
    maxUploadThreads_ = other.maxUploadThreads_.load();
    maxDownloadThreads_ = other.maxDownloadThreads_.load();
    pinRequestSizes_ = other.pinRequestSizes_.load();
    return *this;
}

std::string MarletConfig::GetTempFolder() const {
    std::lock_guard lock(mutex_);
    return tempFolder_;
}

void MarletConfig::SetTempFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    tempFolder_ = std::move(folder);
}

std::string MarletConfig::GetDbFilePath() const {
    std::lock_guard lock(mutex_);
    return dbFilePath_;
}

void MarletConfig::SetDbFilePath(const std::string& path) {
    {
        // The inner scope releases the lock before InitOnce, so the manager can read this
        // configuration while it starts.
        std::lock_guard lock(mutex_);
        dbFilePath_ = path;
    }
    if (ITaskManagerPort* manager = TaskManagerInstance()) manager->InitOnce(path);
}

std::string MarletConfig::GetServerUrl() const {
    std::lock_guard lock(mutex_);
    return serverUrl_;
}

void MarletConfig::SetServerUrl(std::string url) {
    std::lock_guard lock(mutex_);
    serverUrl_ = std::move(url);
}

std::string MarletConfig::GetLogFile() const {
    std::lock_guard lock(mutex_);
    return logFile_;
}

void MarletConfig::SetLogFile(std::string path) {
    std::lock_guard lock(mutex_);
    logFile_ = std::move(path);
}
