/*
 * Gives a test its own server process, a registered and signed-in client, and a task manager on a
 * database in the same temporary folder. Tests create tasks, then start the monitor, which runs
 * them; Upload does both and waits for the end. The manager and the client configuration are
 * shared by the whole process, so the destructor lifts limits and signs out.
 */
#include "live_service.h"

#include "client/marlet_client.h"
#include "transfer/task_manager_registration.h"
#include "transfer/task_worker_executer.h"

// Runs while server_ is being initialized, which relies on folder_ being declared before it.
std::filesystem::path LiveService::ServerData(const TempFolder& folder) {
    std::filesystem::create_directories(folder.Path() / "service");
    std::filesystem::create_directories(folder.Path() / "pieces");
    return folder.Path() / "service";
}

LiveService::LiveService() : server_(ServerData(folder_)) {
    RegisterTaskManager();
    MarletClient::Config.SetServerUrl(server_.baseUrl());
    MarletClient::Config.SetTempFolder(folder_.File("pieces"));
    MarletClient::UserRegister("transfer@example.com", "secret", "", nullptr, nullptr);
    MarletClient::UserLogin("transfer@example.com", "secret", nullptr, nullptr);
    session_.emplace(folder_.File("tasks.db"));
}

LiveService::~LiveService() {
    // A limit set by a failed test would slow every test after it.
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    session_.reset();
    MarletClient::UserLogout(nullptr, nullptr);
    CTaskWorkerExecuter::WaitForWorkers();
    // SIGTERM would wait for the client's kept-alive connections to time out.
    server_.stop(SIGKILL);
}

void LiveService::StartMonitor() { CTaskManager::GetInstance()->StartTaskMonitor(); }

void LiveService::RestartManager() {
    session_.reset();
    // Workers of the ended session must finish before the same database is opened again.
    CTaskWorkerExecuter::WaitForWorkers();
    session_.emplace(folder_.File("tasks.db"));
}

std::shared_ptr<CTask> LiveService::NewUpload(const std::string& localPath) {
    Json::Value result;
    return CTaskManager::GetInstance()->CreateNewUploadTask("1", localPath, "", result);
}

std::string LiveService::Upload(const std::string& localPath) {
    const std::shared_ptr<CTask> task = NewUpload(localPath);
    if (!task) return "";
    StartMonitor();
    // A run that ends in another state gives "" just like a task that was not created.
    return WaitForTaskEnd(task) == CTask::kStateCompleted ? task->GetFileId() : "";
}

std::shared_ptr<CTask> LiveService::NewDownload(const std::string& fileId, const std::string& localPath) {
    return CTaskManager::GetInstance()->CreateNewDownloadTask(fileId, localPath, false, nullptr, nullptr, false);
}
