/*
 * Drives the static MarletClient entry points against a recording HTTP server and checks what
 * reaches the singleton task manager. The fixture registers the manager and points the client at
 * the server; each test then logs in and sets a database folder, and only after both is the
 * manager initialised and able to take tasks. Replies come back through the Reply::Remember
 * callback, while sizes, limits and task counts are read from the manager itself. Client settings
 * and the manager outlive a single test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/marlet_client.h"
#include "client/md5.h"
#include "support/recording_server.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer/task_manager_registration.h"
#include "transfer_test_support.h"

namespace {

// A service that accepts the login and knows one file of 5 GB.
std::string Answer(const testsupport::RecordedRequest& request) {
    // 5368709120 needs more than 32 bits: cut to 32 it would read 1073741824, so the size check
    // below also catches narrowing on the way to the task.
    if (request.target == "/usr/login") return R"({"code":0,"usr_id":"1","usr_token":"t"})";
    if (request.target == "/fm/getFileInfo" && request.body == "f_id=7") {
        return R"({"code":0,"files":[{"f_id":"7","f_size":5368709120}]})";
    }
    if (request.target == "/fm/getFileInfo") return R"({"code":3,"error":"no such file"})";
    return R"({"code":0})";
}

class ClientWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTaskManager();
        MarletClient::Config.SetServerUrl(server_.Url());
        CTaskManager::GetInstance()->SetMonitorPace({std::chrono::milliseconds(1), std::chrono::milliseconds(0)});
    }
    // Logout comes first because it is what closes the manager; once taskManager is null the
    // client has no manager left to close.
    void TearDown() override {
        MarletClient::UserLogout(nullptr, nullptr);
        MarletClient::Config.SetDbFilePath("");
        MarletClient::taskManager = nullptr;
        SetTaskManagerFactory(nullptr);
    }
    // The trailing slash matters: the database file name is appended directly to this text.
    std::string Folder() const { return folder_.Path().string() + "/"; }

    TempFolder folder_;
    FakeRuns runs_;
    testsupport::RecordingServer server_{&Answer};
};

TEST_F(ClientWiringTest, LoginAndDatabasePathBringTheManagerUpOnce) {
    MarletClient::UserLogin("someone@example.com", "pw", nullptr, nullptr);
    ASSERT_EQ(MarletClient::GetTaskManager(), CTaskManager::GetInstance());
    // Login alone is not enough. The database name is the MD5 of the login name inside the
    // configured folder, so both must be known first.
    EXPECT_FALSE(CTaskManager::GetInstance()->IsInited());

    MarletClient::Config.SetDbFilePath(Folder());
    EXPECT_TRUE(CTaskManager::GetInstance()->IsInited());
    const std::string dbFile = Folder() + Md5Hex("someone@example.com") + ".db";
    EXPECT_TRUE(std::filesystem::exists(dbFile));

    // A second path while the manager is initialised must not move or reopen the database, hence
    // the folder stays empty.
    const std::string other = folder_.File("other") + "/";
    std::filesystem::create_directory(other);
    MarletClient::Config.SetDbFilePath(other);
    EXPECT_TRUE(std::filesystem::is_empty(other));

    // Logout has to close the manager even with the monitor running.
    MarletClient::StartTaskMonitor();
    MarletClient::UserLogout(nullptr, nullptr);
    EXPECT_FALSE(CTaskManager::GetInstance()->IsInited());
}

TEST_F(ClientWiringTest, TransferEntryPointsCreateTasksWithRemoteSizesAndLimits) {
    MarletClient::UserLogin("a@x", "pw", nullptr, nullptr);
    // Set before the manager is initialised, yet the task created later must carry the limit of
    // 300.
    MarletClient::Config.SetMaxDownloadSpeed(300);
    MarletClient::Config.SetDbFilePath(Folder());
    CTaskManager& manager = *CTaskManager::GetInstance();

    Reply download;
    MarletClient::FmDownloadFile("7", folder_.File("big.iso"), true, &Reply::Remember, &download, true);
    EXPECT_EQ(download.calls, 1);
    EXPECT_EQ(download.result["code"].asInt(), 0);
    ASSERT_EQ(manager.GetDownloadingTasks().size(), 1u);
    const auto task = manager.GetDownloadingTasks().front();
    EXPECT_EQ(task->GetTaskFileSize(), 5368709120);
    EXPECT_EQ(task->GetMaxSpeed(), 300);
    EXPECT_TRUE(task->OpenAfterDownloaded());
    EXPECT_FALSE(task->IsBackGround());

    // The server answers code 3 for file 8. The task is still created, under the next id, with
    // size -1 for unknown, and null callbacks are accepted.
    MarletClient::FmDownloadFile("8", folder_.File("gone"), false, nullptr, nullptr, false);
    EXPECT_EQ(manager.GetTask(task->GetTaskId() + 1)->GetTaskFileSize(), -1);

    Reply thumb;
    MarletClient::FmDownloadThumbFile("7", folder_.File("7.png"), &Reply::Remember, &thumb);
    EXPECT_EQ(thumb.result["task_id"].asInt(), -7);

    const std::string file = folder_.File("up.txt");
    // The temporary stream closes at the end of the statement, so the four bytes are on disk
    // before the upload looks at the file.
    std::ofstream(file) << "data";
    Reply upload;
    MarletClient::FmUpload("3", file, "", &Reply::Remember, &upload);
    EXPECT_EQ(upload.result["code"].asInt(), 0);
    EXPECT_EQ(manager.GetUploadingTasks().size(), 1u);
}

TEST_F(ClientWiringTest, UploadingSeveralFilesSkipsEmptyOnesAndCollectsFailures) {
    const std::string empty = folder_.File("empty"), a = folder_.File("a"), b = folder_.File("b");
    std::ofstream{empty};
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    const MarletClient::StringList paths = {empty, folder_.File("missing"), a, b};

    MarletClient::UserLogin("a@x", "pw", nullptr, nullptr);
    MarletClient::Config.SetDbFilePath(Folder());
    Reply added;
    MarletClient::FmUploadFiles("3", paths, "", &Reply::Remember, &added);
    // Comparing the whole object also rules out an error member: neither the empty nor the missing
    // path is reported when a and b succeed.
    Json::Value success(Json::objectValue);
    success["code"] = 0;
    EXPECT_EQ(added.result, success);
    EXPECT_EQ(CTaskManager::GetInstance()->GetUploadingTasks().size(), 2u);

    // A folder or a device has nothing to upload: refused at once, and said so.
    for (const std::string& notAFile : {folder_.File(""), std::string("/dev/null")}) {
        Reply refused;
        MarletClient::FmUploadFiles("3", {notAFile}, "", &Reply::Remember, &refused);
        EXPECT_EQ(refused.result["code"].asInt(), 1) << notAFile;
        EXPECT_NE(refused.result["error"].asString().find("not a regular file"), std::string::npos);
    }
    EXPECT_EQ(CTaskManager::GetInstance()->GetUploadingTasks().size(), 2u);

    MarletClient::UserLogout(nullptr, nullptr);  // the task database is closed now
    Reply refused;
    MarletClient::FmUploadFiles("3", paths, "", &Reply::Remember, &refused);
    EXPECT_EQ(refused.result["code"].asInt(), 1);
    // Errors are joined without a separator. Two messages for four paths match the two files that
    // became tasks above.
    EXPECT_EQ(refused.result["error"].asString(), "task is existed!task is existed!");
}

}  // namespace
