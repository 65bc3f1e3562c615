// Replies of a broken or hostile service: members of the wrong JSON type, numbers beyond 2^63,
// negative sizes, text where numbers belong. None may end the program or finish a transfer.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "client/marlet_client.h"
#include "support/loopback_server.h"
#include "transfer/client_link.h"
#include "transfer/task_worker_executer.h"
#include "transfer_test_support.h"

namespace {

// The parse result is ignored, so text that fails to parse gives no failure here. The default
// reader settings accept a bare string as the root, which the last size case needs.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

// The result is the size itself or -1, so 0 stays a valid size. The upper edge is exact:
// 9223372036854775807 passes and one more gives -1. A code of "0" as text is accepted, but a size
// as text is not, and files must be an array whose first element is an object.
TEST(SizeCheckTest, OnlyASoundSizeCounts) {
    const struct {
        const char* reply;
        std::int64_t size;
    } cases[] = {
        {R"({"code":0,"files":[{"f_size":1234}]})", 1234},
        {R"({"code":"0","files":[{"f_size":0}]})", 0},
        {R"({"code":0,"files":[{"f_size":9223372036854775807}]})", INT64_MAX},
        {R"({"code":0,"files":[{"f_size":9223372036854775808}]})", -1},
        {R"({"code":0,"files":[{"f_size":18446744073709551615}]})", -1},
        {R"({"code":0,"files":[{"f_size":-5}]})", -1},
        {R"({"code":0,"files":[{"f_size":"12"}]})", -1},
        {R"({"code":0,"files":[{"f_size":1.5}]})", -1},
        {R"({"code":0,"files":[{"f_size":{"a":1}}]})", -1},
        {R"({"code":0,"files":[{"f_size":[12]}]})", -1},
        {R"({"code":0,"files":{"f_size":12}})", -1},
        {R"({"code":0,"files":[7]})", -1},
        {R"({"code":0,"files":[]})", -1},
        {R"({"code":0})", -1},
        {R"({"code":3,"files":[{"f_size":12}]})", -1},
        {R"({"code":{"a":1},"files":[{"f_size":12}]})", -1},
        {R"([{"f_size":12}])", -1},
        {R"("text")", -1},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(RemoteFileSizeOf(Parse(expected.reply)), expected.size) << expected.reply;
    }
}

// Answers each service path with the text the test sets; file ranges come from a real body.
class ScriptedReplies {
public:
    // Handlers are registered before Start and run on the server's threads, which is why the
    // replies and the counter sit behind a mutex. The paths captured by pointer are string
    // literals and outlive the handlers.
    ScriptedReplies() {
        auto& server = http_.server();
        for (const char* path :
             {"/fm/getFileInfo", "/fm/upload/verify", "/fm/upload/state", "/fm/upload", "/usr/login"}) {
            server.Post(std::string("/nds/api") + path, [this, path](const httplib::Request&, httplib::Response& res) {
                res.set_content(Reply(path), "application/json");
            });
        }
        // Both download paths share this handler, so one counter shows whether the client asked
        // for file content at all.
        const auto download = [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++ranges_;
            res.set_content(file_, "application/octet-stream");
        };
        server.Get("/nds/api/fm/download/new", download);
        server.Get("/nds/api/fm/download", download);
        // With no keep-alive wait, an idle connection does not hold a server thread and delay
        // shutdown.
        server.set_keep_alive_timeout(0);
        http_.Start();
        MarletClient::Config.SetServerUrl(http_.Url("/nds/api"));
        // The fixture logs in from its constructor, before a test can script anything, so this
        // reply must already be there.
        Set("/usr/login", R"({"code":0,"usr_id":"1","usr_token":"token"})");
    }

    // Takes the path without the /nds/api prefix and replaces the earlier reply, so one server can
    // serve a whole table of cases in turn.
    void Set(const std::string& path, const std::string& reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = reply;
    }
    int Ranges() const {
        std::lock_guard lock(mutex_);
        return ranges_;
    }

private:
    // Returns a copy made under the lock, so a later Set cannot change text that is being sent. A
    // path with no script gets the non-zero code 1, which makes a forgotten reply show up as a
    // refusal.
    std::string Reply(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = replies_.find(path);
        return found == replies_.end() ? R"({"code":1})" : found->second;
    }

    testsupport::LoopbackServer http_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    // Ten bytes, matching the sizes written as "10" or nested in an object below: a client that
    // read those leniently would find a body that fits and complete the download.
    std::string file_ = "0123456789";
    int ranges_ = 0;
};

class HostileReplyTest : public ::testing::Test {
protected:
    // By the time this body runs, service_ has set the server URL that the login needs. The pieces
    // folder must exist because PiecesLeft calls is_empty, which throws on a missing path.
    HostileReplyTest() : session_(folder_.File("tasks.db")) {
        MarletClient::UserLogin("hostile@example.com", "pw", nullptr, nullptr);
        MarletClient::Config.SetTempFolder(folder_.File("pieces"));
        std::filesystem::create_directories(folder_.File("pieces"));
    }
    // The monitor stops first so that it starts no further runs, then the workers are awaited, and
    // only then is the session they may use cleared. The members, including the folder, are
    // destroyed after this body.
    ~HostileReplyTest() override {
        CTaskManager::GetInstance()->StopTaskMonitor();
        CTaskWorkerExecuter::WaitForWorkers();
        MarletClient::oCurrentUserSession.Store(nullptr);
        MarletClient::Config.SetTempFolder("");
    }

    // Runs the task until its first run has ended without success, then stops everything.
    void RunUntilRetried(const std::shared_ptr<CTask>& task) {
        CTaskManager::GetInstance()->StartTaskMonitor();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A non-zero retry pause marks a failed run. Completion and the 30 second deadline also
        // end the loop, so callers must check both the state and the pause to tell the three
        // outcomes apart.
        while (task->GetRetryPause().count() == 0 && task->GetTaskState() != CTask::kStateCompleted &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        CTaskManager::GetInstance()->StopTaskMonitor();
        CTaskWorkerExecuter::WaitForWorkers();
        // Initialises the manager again on the same database file, so the next case in a table can
        // create and run its task. The caller's shared pointer keeps the finished task readable
        // meanwhile.
        CTaskManager::GetInstance()->_Init(folder_.File("tasks.db"));
    }

    bool PiecesLeft() const { return !std::filesystem::is_empty(folder_.File("pieces")); }

    // Declaration order is part of the setup: the folder provides the session's database path, and
    // the scripted server is up before the session begins. Destruction runs in reverse, so the
    // folder goes last.
    TempFolder folder_;
    ScriptedReplies service_;
    ManagerSession session_;
};

TEST_F(HostileReplyTest, ADownloadNeverTrustsAnUnsoundSize) {
    const char* replies[] = {
        R"({"code":0,"files":[{"f_id":7,"f_size":{"a":1}}]})",
        R"({"code":0,"files":[{"f_id":7,"f_size":18446744073709551615}]})",
        R"({"code":0,"files":[{"f_id":7,"f_size":-10}]})",
        R"({"code":0,"files":[{"f_id":7,"f_size":"10"}]})",
        R"({"code":0,"files":{"0":{"f_size":10}}})",
        R"({"code":0,"files":["x"]})",
        R"(["code",0])",
    };
    // A fresh local path per reply keeps the cases from meeting each other's tasks or files.
    int index = 0;
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        service_.Set("/fm/getFileInfo", reply);
        const std::string path = folder_.File("down" + std::to_string(index++));
        const auto task = CTaskManager::GetInstance()->CreateNewDownloadTask("7", path, false, nullptr, nullptr, false);
        ASSERT_TRUE(task);
        RunUntilRetried(task);
        EXPECT_NE(task->GetTaskState(), CTask::kStateCompleted);
        // Shows that a run really took place and failed; without this, a task that never started
        // would pass the other checks.
        EXPECT_GT(task->GetRetryPause().count(), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Counted over all the replies together: an unsound size must stop the download before the
    // first request for content, not after it.
    EXPECT_EQ(service_.Ranges(), 0);
}

TEST_F(HostileReplyTest, AnUploadNeverTrustsAnUnsoundOffsetOrFileId) {
    const std::string verifyOk = R"({"code":0})";
    const std::string stateOk = R"({"code":0,"sname":"s1","skip":0})";
    // Each row breaks one stage and leaves the others answering code 0: the first two spoil
    // verify, the next five the state reply, the last five the answer to the posted piece. An
    // offset of 999999 is a valid number but lies past the end of the 3000 byte file, so checking
    // its type alone is not enough.
    const struct {
        std::string verify, state, post;
    } cases[] = {
        {"[]", stateOk, R"({"code":0})"},
        {R"({"code":{"a":1}})", stateOk, R"({"code":0})"},
        {verifyOk, R"({"code":0,"sname":{"a":1},"skip":0})", R"({"code":0})"},
        {verifyOk, R"({"code":0,"sname":"s1","skip":18446744073709551615})", R"({"code":0})"},
        {verifyOk, R"({"code":0,"sname":"s1","skip":-1})", R"({"code":0})"},
        {verifyOk, R"({"code":0,"sname":"s1","skip":"0"})", R"({"code":0})"},
        {verifyOk, R"({"code":0,"sname":"s1","skip":999999})", R"({"code":0})"},
        {verifyOk, stateOk, R"({"code":0,"fid":{"a":1}})"},
        {verifyOk, stateOk, R"({"code":0,"fid":[1]})"},
        {verifyOk, stateOk, R"({"code":0,"fid":1.5})"},
        {verifyOk, stateOk, R"({"code":0,"fid":true})"},
        {verifyOk, stateOk, "[]"},
    };
    const std::string file = folder_.File("up.bin");
    WriteWholeFile(file, RandomBytes(3000));
    int index = 0;
    for (const auto& replies : cases) {
        SCOPED_TRACE(replies.verify + " " + replies.state + " " + replies.post);
        service_.Set("/fm/upload/verify", replies.verify);
        service_.Set("/fm/upload/state", replies.state);
        service_.Set("/fm/upload", replies.post);
        Json::Value result;
        // The same file is uploaded in each round, so the first argument changes, from 10 up to
        // 21, to keep the tasks distinct.
        const auto task =
            CTaskManager::GetInstance()->CreateNewUploadTask(std::to_string(10 + index++), file, "", result);
        ASSERT_TRUE(task);
        RunUntilRetried(task);
        EXPECT_NE(task->GetTaskState(), CTask::kStateCompleted);
        EXPECT_GT(task->GetRetryPause().count(), 0);
        // A failed run must remove the pieces it cut, since they hold part of the user's file.
        EXPECT_FALSE(PiecesLeft());
    }
}

// The counterpart of the refusals above: a whole number is accepted and kept as text, so 55
// becomes "55", while "f-9" is kept unchanged.
TEST_F(HostileReplyTest, AnUploadCompletesWithATextOrNumberFileId) {
    const struct {
        const char* post;
        const char* fileId;
    } cases[] = {{R"({"code":0,"fid":55})", "55"}, {R"({"code":0,"fid":"f-9"})", "f-9"}};
    const std::string file = folder_.File("up.bin");
    WriteWholeFile(file, RandomBytes(3000));
    service_.Set("/fm/upload/verify", R"({"code":0})");
    service_.Set("/fm/upload/state", R"({"code":0,"sname":"s1","skip":0})");
    int index = 0;
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.post);
        service_.Set("/fm/upload", expected.post);
        Json::Value result;
        const auto task =
            CTaskManager::GetInstance()->CreateNewUploadTask(std::to_string(20 + index++), file, "", result);
        ASSERT_TRUE(task);
        CTaskManager::GetInstance()->StartTaskMonitor();
        // Unlike the failing cases this waits for the task's end state, and the monitor is left
        // running between rounds; the fixture's destructor stops it.
        ASSERT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
        EXPECT_EQ(task->GetFileId(), expected.fileId);
        EXPECT_FALSE(PiecesLeft());
    }
}

}  // namespace
