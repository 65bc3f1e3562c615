// Upload pieces that grow, and a service that refuses large ones: the task goes back to the
// smallest pieces and still completes with the right bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "client/marlet_client.h"
#include "support/loopback_server.h"
#include "transfer/file_splitting.h"
#include "transfer/http_file_transfer.h"
#include "transfer/task_worker_executer.h"
#include "transfer_test_support.h"

namespace {

// How the service says a piece is too large.
enum class Refusal { HttpStatus, ServiceCode };

// Keeps one upload's bytes; refuses any piece larger than its limit.
class PieceService {
public:
    // The routes are registered before the server starts, and the client gets the address last, so
    // no request can arrive ahead of its handler.
    PieceService(std::size_t largestPiece, Refusal refusal) : largestPiece_(largestPiece), refusal_(refusal) {
        auto& server = http_.server();
        Answer("/usr/login", [](const httplib::Request&) { return R"({"code":0,"usr_id":"1","usr_token":"t"})"; });
        Answer("/fm/upload/verify", [](const httplib::Request&) { return R"({"code":0})"; });
        // The skip value is the number of bytes accepted so far. A refused piece adds nothing to
        // it, so a task that asks again continues exactly where the last accepted piece ended.
        Answer("/fm/upload/state", [this](const httplib::Request&) {
            return R"({"code":0,"sname":"s1","skip":)" + std::to_string(stored_.size()) + "}";
        });
        // This route does not go through Answer because it must also set the HTTP status, so it
        // takes the lock itself.
        server.Post("/nds/api/fm/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            const std::string piece = req.get_file_value("sendfile").content;
            // Recorded before the size check, so that refused pieces show up in Posted() too.
            posted_.push_back(piece.size());
            if (piece.size() > largestPiece_) {
                if (refusal_ == Refusal::HttpStatus) {
                    // The body is deliberately not JSON here: the client has to recognise the
                    // refusal by the status alone. In the other mode the status stays at success
                    // and only the JSON code tells.
                    res.status = 413;
                    res.set_content("<html>Request Entity Too Large</html>", "text/html");
                } else {
                    res.set_content(R"({"code":413})", "application/json");
                }
                return;
            }
            stored_ += piece;
            // The file id is sent only when the stored bytes reach the expected total; earlier
            // pieces get a plain success.
            res.set_content(stored_.size() == expectedSize_ ? R"({"code":0,"fid":9})" : R"({"code":0})",
                            "application/json");
        });
        server.set_keep_alive_timeout(0);
        http_.Start();
        MarletClient::Config.SetServerUrl(http_.Url("/nds/api"));
    }

    // Call this before the upload starts. With the initial total of 0, no stored piece would ever
    // match and the file id would not be sent.
    void Expect(std::size_t size) {
        std::lock_guard lock(mutex_);
        expectedSize_ = size;
    }
    // Returns a copy made under the lock, since server threads may append while the test reads.
    std::vector<std::size_t> Posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    std::string Stored() const {
        std::lock_guard lock(mutex_);
        return stored_;
    }

private:
    // The lock is held while the reply is built, so reply functions may read stored_ directly.
    // They must not lock mutex_ themselves, as it is not recursive.
    template <typename Reply>
    void Answer(const std::string& path, Reply reply) {
        http_.server().Post("/nds/api" + path, [this, reply](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(reply(req), "application/json");
        });
    }

    testsupport::LoopbackServer http_;
    mutable std::mutex mutex_;
    const std::size_t largestPiece_;
    const Refusal refusal_;
    std::size_t expectedSize_ = 0;
    std::vector<std::size_t> posted_;
    std::string stored_;
};

TEST(UploadPieceTest, APieceRefusedAsTooLargeSendsTheTaskBackToSmallPieces) {
    for (const Refusal refusal : {Refusal::HttpStatus, Refusal::ServiceCode}) {
        SCOPED_TRACE(refusal == Refusal::HttpStatus ? "HTTP 413" : "service code 413");
        TempFolder folder;
        PieceService service(300000, refusal);
        // Declared last, so it is destroyed first, while the service and the folder it works with
        // still exist.
        ManagerSession session(folder.File("tasks.db"));
        MarletClient::UserLogin("pieces@example.com", "pw", nullptr, nullptr);
        MarletClient::Config.SetTempFolder(folder.File("pieces"));
        std::filesystem::create_directories(folder.File("pieces"));

        const std::string original = RandomBytes(1000000);
        WriteWholeFile(folder.File("up"), original);
        // Has to precede the monitor's start, because the reply to the final piece depends on this
        // total.
        service.Expect(original.size());
        Json::Value result;
        const auto task = CTaskManager::GetInstance()->CreateNewUploadTask("1", folder.File("up"), "", result);
        ASSERT_TRUE(task);
        CTaskManager::GetInstance()->StartTaskMonitor();
        EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
        CTaskManager::GetInstance()->StopTaskMonitor();
        // The monitor is stopped first and the workers are waited for next, so the recorded pieces
        // are settled before they are checked.
        CTaskWorkerExecuter::WaitForWorkers();

        // Compared inside EXPECT_TRUE because EXPECT_EQ would print a million random bytes on a
        // mismatch.
        EXPECT_TRUE(service.Stored() == original);
        EXPECT_TRUE(task->IsLimitedToSmallPieces());
        // Pieces doubled while answered fast, one was refused, then only the smallest.
        const std::vector<std::size_t> posted = service.Posted();
        // The bound repeats the limit given to the service above; change both together.
        const auto refused = std::find_if(posted.begin(), posted.end(), [](std::size_t size) { return size > 300000; });
        // This must be an ASSERT: with no refused piece, refused + 1 below would step past the
        // end.
        ASSERT_NE(refused, posted.end());
        EXPECT_EQ(posted.front(), static_cast<std::size_t>(kPieceSize));
        // Smaller sizes are allowed because the last piece holds only what remains of the file.
        EXPECT_TRUE(std::all_of(refused + 1, posted.end(), [](std::size_t size) { return size <= kPieceSize; }));
        // The session and the temp folder are shared by the whole process, so they are reset
        // before the next round and later tests.
        MarletClient::oCurrentUserSession.Store(nullptr);
        MarletClient::Config.SetTempFolder("");
    }
}

}  // namespace
