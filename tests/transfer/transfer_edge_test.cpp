// How downloads behave against a misbehaving service: error pages, empty and unknown sizes,
// failing thumbnails. The service is an in-process HTTP server scripted by each test.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "client/marlet_client.h"
#include "client/reply_limits.h"
#include "client/text_encoding.h"
#include "support/loopback_server.h"
#include "support/recording_server.h"
#include "transfer/http_file_transfer.h"
#include "transfer/local_files.h"
#include "transfer/task_worker_executer.h"
#include "transfer_test_support.h"

namespace {

// What the scripted service does with the n-th download or thumbnail request (0-based).
enum class Answer { Range, ErrorPage, WholeFile, CutShort, Held, Redirect, Endless };

// Plays the service for the client under test. Handlers run on the server's threads while the test
// sets the file, changes the script or waits, so mutex_ guards the state they share. Constructing
// one points the client's global configuration at it: a second instance inside a test takes over
// the traffic from the fixture's.
class ScriptedService {
public:
    ScriptedService() {
        auto& server = http_.server();
        server.Post("/nds/api/fm/getFileInfo", [this](const httplib::Request&, httplib::Response& res) {
            // A negative size gives an error reply without any size, which is how a test makes the
            // size unknown.
            std::lock_guard lock(mutex_);
            res.set_content(size_ < 0 ? R"({"code":1})"
                                      : R"({"code":0,"files":[{"f_id":7,"f_size":)" + std::to_string(size_) + "}]}",
                            "application/json");
        });
        server.Post("/nds/api/usr/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"code":0,"usr_id":"1","usr_token":"token"})", "application/json");
        });
        // The two download addresses and the thumbnail address share one handler, and so one
        // script and one request counter.
        const auto download = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res, false); };
        server.Get("/nds/api/fm/download/new", download);
        server.Get("/nds/api/fm/download", download);
        server.Get("/nds/api/fm/download/thumb",
                   [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res, true); });
        // Where a redirect of this service may lead: the file, its ranges applied.
        server.Get("/nds/api/fm/moved", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(content_, "application/octet-stream");
        });
        server.set_keep_alive_timeout(0);  // stopping waits for idle kept-alive connections
        http_.Start();
        // Comes after Start, when the server is ready to take the requests this address will
        // bring.
        MarletClient::Config.SetServerUrl(http_.Url("/nds/api"));
    }

    // The reported size is separate from the content, so a test can announce something other than
    // what it serves; -1 stands for unknown.
    void SetFile(std::string content, std::int64_t reportedSize) {
        std::lock_guard lock(mutex_);
        content_ = std::move(content);
        size_ = reportedSize;
    }
    // The target of the Redirect answer; the file's other address on this service by default.
    void RedirectTo(std::string url) {
        std::lock_guard lock(mutex_);
        redirectTo_ = std::move(url);
    }
    // Without a script each request is answered as Range. The function is called with mutex_ held,
    // so it must not call back into this object.
    void Script(std::function<Answer(int request)> script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    // Counts what Serve answered: downloads and thumbnails. Login, file info and the moved address
    // are left out, so 0 means that no content was asked for.
    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Blocks until a request answered Held is waiting for Release.
    void WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_; });
    }
    // released_ is not set back, so one call lets the held request go and any later Held answer
    // passes without waiting.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    void Serve(const httplib::Request&, httplib::Response& res, bool /*thumbnail*/) {
        std::unique_lock lock(mutex_);
        // The counter is read before it is raised, which makes the first request number 0. Both
        // happen under the lock, so no two requests see the same number.
        const Answer answer = script_ ? script_(requests_) : Answer::Range;
        ++requests_;
        switch (answer) {
            case Answer::Held:
                held_ = true;
                changed_.notify_all();
                // Waiting gives up the lock, so that WaitUntilHeld, Release and other requests can
                // get in meanwhile.
                changed_.wait(lock, [&] { return released_; });
                res.set_content(content_, "application/octet-stream");
                return;
            case Answer::Range:
            case Answer::WholeFile:  // the server applies the Range header only to a Range answer
                res.set_content(content_, "application/octet-stream");
                if (answer == Answer::WholeFile) res.set_header("X-Whole", "1");
                return;
            case Answer::ErrorPage:
                res.status = 500;
                res.set_content("<html>internal error</html>", "text/html");
                return;
            case Answer::Redirect:
                res.status = 307;
                // Without a target set by the test, the redirect leads to the moved address of
                // this same server.
                res.set_header("Location", redirectTo_.empty() ? http_.Url("/nds/api/fm/moved") : redirectTo_);
                return;
            case Answer::Endless:
                // The provider does not signal an end, so the body goes on in 64 KB pieces until a
                // write fails because the client has closed the connection.
                res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                    const std::string chunk(64 * 1024, 'x');
                    return sink.write(chunk.data(), chunk.size());
                });
                return;
            case Answer::CutShort: {
                const std::string half = content_.substr(0, content_.size() / 2);
                // Announces the full length, sends the first half, then ends the reply by
                // returning false when asked for more. With 4000 bytes, 2000 arrive. The half is
                // copied into the lambda because it runs after this handler has returned and
                // released the lock.
                res.set_content_provider(content_.size(), "application/octet-stream",
                                         [half](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(half.data(), half.size());
                                             return offset == 0;
                                         });
                return;
            }
        }
    }

    testsupport::LoopbackServer http_;
    mutable std::mutex mutex_;
    std::string content_;
    std::int64_t size_ = 0;
    std::function<Answer(int)> script_;
    std::string redirectTo_;
    int requests_ = 0;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

class TransferEdgeTest : public ::testing::Test {
protected:
    // Logging in sends a request to the configured address, so it belongs in the body, after
    // service_ has been built and has set that address.
    TransferEdgeTest() : session_(folder_.File("tasks.db")) {
        MarletClient::UserLogin("edge@example.com", "pw", nullptr, nullptr);
    }
    // The order matters. The monitor stops first so that it starts no further worker, then the
    // running ones are awaited, and after that the session they use is cleared. This body runs
    // before the members are destroyed, so no worker outlives the folder or the service. The retry
    // limit is global and would otherwise carry over into the next test.
    ~TransferEdgeTest() override {
        CTaskManager::GetInstance()->StopTaskMonitor();
        CTaskWorkerExecuter::WaitForWorkers();
        MarletClient::oCurrentUserSession.Store(nullptr);
        MarletClient::Config.SetMaxRetry(0);
    }

    // Id 7 is the one the scripted file info reports. Creating the task does not run it; the
    // monitor does, and it is started here each time because a test may have stopped it.
    std::shared_ptr<CTask> Download(const std::string& name) {
        auto task =
            CTaskManager::GetInstance()->CreateNewDownloadTask("7", folder_.File(name), false, nullptr, nullptr, false);
        CTaskManager::GetInstance()->StartTaskMonitor();
        return task;
    }
    std::shared_ptr<CTask> Thumbnail(const std::string& name) {
        auto task =
            CTaskManager::GetInstance()->CreateImmediatelyDownloadTask("7", folder_.File(name), nullptr, nullptr);
        CTaskManager::GetInstance()->StartTaskMonitor();
        return task;
    }

    // Declaration order carries weight: session_ takes its database path from folder_, and
    // destruction in reverse ends the session first, then the service, then the folder.
    TempFolder folder_;
    ScriptedService service_;
    ManagerSession session_;
};

TEST_F(TransferEdgeTest, ErrorPagesAndWrongRangesNeverEnterTheFile) {
    const std::string content = RandomBytes(2500);
    service_.SetFile(content, 2500);
    // The 1st and 3rd requests get an error page, the 2nd the whole file instead of its range.
    service_.Script([](int request) {
        // The third request fails as well, so an error page has to be survived both at the start
        // and after a wrong answer.
        if (request == 0 || request == 2) return Answer::ErrorPage;
        return request == 1 ? Answer::WholeFile : Answer::Range;
    });
    const std::shared_ptr<CTask> task = Download("file");
    ASSERT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
    // Compared inside EXPECT_TRUE, which keeps thousands of random bytes out of the message of a
    // failure.
    EXPECT_TRUE(ReadWholeFile(folder_.File("file")) == content);
}

// The user pauses and starts again while a range request is in flight: that request's late
// reply must not land after the bytes the next run fetches.
TEST_F(TransferEdgeTest, PauseAndStartDuringARequestKeepTheBytesInPlace) {
    const std::string content = RandomBytes(100 * 1024 + 300);  // the sixth range is still needed
    service_.SetFile(content, static_cast<std::int64_t>(content.size()));
    // Requests count from 0, so 5 is the sixth.
    service_.Script([](int request) { return request == 5 ? Answer::Held : Answer::Range; });
    const std::shared_ptr<CTask> task = Download("file");
    // Makes certain that the pause below falls while the request is in flight and not before it.
    service_.WaitUntilHeld();
    CTaskManager::GetInstance()->Stop(task->GetTaskId());
    CTaskManager::GetInstance()->Start(task->GetTaskId());
    // Gives the restarted task time to act while the old request is still open; the late reply is
    // let go after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service_.Release();
    ASSERT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
    EXPECT_TRUE(ReadWholeFile(folder_.File("file")) == content);
    // The bytes gather under the .tmp name, which must be gone once the file is complete.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("file.tmp")));
}

// A size of 0 is a known size, unlike -1: the task ends as deleted at once and leaves neither the
// file nor its .tmp behind.
TEST_F(TransferEdgeTest, AnEmptyRemoteFileFailsWithoutARequest) {
    service_.SetFile("", 0);
    const std::shared_ptr<CTask> task = Download("empty");
    EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateDeleted);
    EXPECT_EQ(service_.Requests(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("empty")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("empty.tmp")));
}

TEST_F(TransferEdgeTest, AnUnknownSizeWaitsForTheServiceInsteadOfRequesting) {
    service_.SetFile(RandomBytes(100), -1);
    // The loop below waits for the first run to end without progress, which is when the retry
    // pause becomes more than zero.
    const std::shared_ptr<CTask> task = Download("unknown");
    while (task->GetRetryPause().count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stopped before the checks, so that no new run can begin between them.
    CTaskManager::GetInstance()->StopTaskMonitor();
    CTaskWorkerExecuter::WaitForWorkers();
    EXPECT_EQ(service_.Requests(), 0);
    EXPECT_NE(task->GetTaskState(), CTask::kStateCompleted);
}

TEST_F(TransferEdgeTest, AFailingThumbnailIsTriedTheConfiguredNumberOfTimes) {
    // A limit of 2 allows the first attempt and two more, 3 in all. A limit of 0 does not mean
    // none: it yields 4 attempts, as a limit of 3 would.
    const struct {
        int maxRetry;
        int attempts;
    } cases[] = {{0, 4}, {2, 3}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.maxRetry);
        // A new instance for each round starts its counter at 0 and takes over the configured
        // address.
        ScriptedService service;
        service.SetFile("PNG", 3);
        service.Script([](int) { return Answer::ErrorPage; });
        MarletClient::Config.SetMaxRetry(expected.maxRetry);
        const std::string name = "thumb" + std::to_string(expected.maxRetry);
        const std::shared_ptr<CTask> task = Thumbnail(name);
        EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateDeleted);
        EXPECT_EQ(service.Requests(), expected.attempts);
        EXPECT_FALSE(std::filesystem::exists(folder_.File(name)));
        EXPECT_FALSE(std::filesystem::exists(folder_.File(name + ".tmp")));
        // The local service dies at the end of the round, so monitor and workers must be finished
        // before that. _Init then prepares the manager for the next round on the same database.
        CTaskManager::GetInstance()->StopTaskMonitor();
        CTaskWorkerExecuter::WaitForWorkers();
        CTaskManager::GetInstance()->_Init(folder_.File("tasks.db"));
    }
}

TEST_F(TransferEdgeTest, ARetriedThumbnailStartsAfresh) {
    const std::string image = RandomBytes(4000);
    service_.SetFile(image, 4000);
    // The first reply breaks off after 2000 of its 4000 bytes. Were the second attempt added to
    // them, the file would hold 6000 bytes and differ from the image.
    service_.Script([](int request) { return request == 0 ? Answer::CutShort : Answer::Range; });
    const std::shared_ptr<CTask> task = Thumbnail("thumb");
    ASSERT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
    EXPECT_EQ(service_.Requests(), 2);
    EXPECT_TRUE(ReadWholeFile(folder_.File("thumb")) == image);
}

// A range request carries the session's token: a redirect is followed within the service, and
// one to another port of this computer reaches nothing there (the range is asked again instead).
TEST_F(TransferEdgeTest, ARedirectIsFollowedOnlyWithinTheService) {
    // Records whatever reaches it; a single request here would mean that the client had followed a
    // redirect away from its service.
    testsupport::RecordingServer elsewhere;
    // An empty target selects the service's own moved address, so in the first case the whole file
    // arrives through redirects. In the second, the first answer points elsewhere and the later
    // ones serve the range directly.
    const struct {
        const char* name;
        std::string target;
        std::function<Answer(int)> script;
    } cases[] = {
        {"within", "", [](int) { return Answer::Redirect; }},
        {"elsewhere", elsewhere.Url("/nds/api/fm/moved"),
         [](int request) { return request == 0 ? Answer::Redirect : Answer::Range; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service;
        const std::string content = RandomBytes(2500);
        service.SetFile(content, 2500);
        service.RedirectTo(c.target);
        service.Script(c.script);
        const std::shared_ptr<CTask> task = Download(c.name);
        ASSERT_EQ(WaitForTaskEnd(task), CTask::kStateCompleted);
        EXPECT_TRUE(ReadWholeFile(folder_.File(c.name)) == content);
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// A thumbnail past its limit, whether announced or endless, is refused while it arrives.
TEST_F(TransferEdgeTest, AThumbnailPastItsLimitFailsAndLeavesNothing) {
    // The oversized reply gives its length up front and can be refused by that; the endless one
    // gives none, so the received bytes have to be counted.
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {{"oversized", Answer::Range}, {"endless", Answer::Endless}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service;
        // One byte above the limit, the smallest size that must be refused. The endless answer
        // does not use this content.
        service.SetFile(RandomBytes(kMaxThumbnailBytes + 1), kMaxThumbnailBytes + 1);
        service.Script([&c](int) { return c.answer; });
        const std::shared_ptr<CTask> task = Thumbnail(c.name);
        EXPECT_EQ(WaitForTaskEnd(task), CTask::kStateDeleted);
        EXPECT_FALSE(std::filesystem::exists(folder_.File(c.name)));
        EXPECT_FALSE(std::filesystem::exists(folder_.File(std::string(c.name) + ".tmp")));
        CTaskManager::GetInstance()->StopTaskMonitor();
        CTaskWorkerExecuter::WaitForWorkers();
        CTaskManager::GetInstance()->_Init(folder_.File("tasks.db"));
    }
}

TEST(LocalFilesTest, RemoteNamesStayOneComponentOfTheTargetFolder) {
    // Slashes and a leading run of dots become underscores: in ../../etc/passwd the first two dots
    // give __, each slash gives _, and the inner dots stay, being plain characters once no slash
    // is left. An empty name becomes _ so that there is something to create.
    const struct {
        const char* remote;
        const char* local;
    } cases[] = {{"photo.jpg", "photo.jpg"},
                 {"../../etc/passwd", "___.._etc_passwd"},
                 {"/abs", "_abs"},
                 {".bash_profile", "_bash_profile"},
                 {"..", "__"},
                 {".", "_"},
                 {"", "_"},
                 {"中文 名.txt", "中文 名.txt"}};
    for (const auto& expected : cases) {
        EXPECT_EQ(SafeFileName(expected.remote), expected.local) << expected.remote;
    }
    // Kept out of the table because its char pointers would end at the NUL.
    EXPECT_EQ(SafeFileName(std::string("a\0b", 3)), "a_b");
}

TEST(LocalFilesTest, NamesLongerThanTheFileSystemHoldsAreCutBetweenCharacters) {
    std::string longStem;
    // Each of these characters takes 3 bytes in UTF-8, so the stem has 768.
    for (int i = 0; i < 256; ++i) longStem += "名";
    // The leading a shifts the character boundaries by one byte, which moves the place where a cut
    // may fall. The last case has an ending that is itself too long to be kept whole.
    const struct {
        std::string remote;
        std::string endsWith;
    } cases[] = {{longStem + ".txt", "名.txt"},
                 {longStem, "名"},
                 {"a" + longStem + ".txt", "名.txt"},
                 {longStem + "." + longStem, "名"}};
    for (const auto& [remote, endsWith] : cases) {
        const std::string local = SafeFileName(remote);
        EXPECT_LE(local.size(), kMaxFileNameBytes);
        EXPECT_GT(local.size(), kMaxFileNameBytes - 4) << "cut no more than one character";
        // With .txt the cut must come out of the stem, so that the ending survives.
        EXPECT_TRUE(local.ends_with(endsWith)) << local;
        EXPECT_TRUE(IsValidUtf8(local)) << local;
    }
    // Exactly as long as the limit, which is still allowed and must come back unchanged.
    const std::string fits = std::string(kMaxFileNameBytes - 4, 'x') + ".txt";
    EXPECT_EQ(SafeFileName(fits), fits);
}

TEST(LocalFilesTest, AFinishedFileNeverReplacesOneThatAppeared) {
    TempFolder folder;
    WriteWholeFile(folder.File("file.tmp"), "downloaded");
    WriteWholeFile(folder.File("file"), "the user's");
    // A refused move leaves both files as they were, so the downloaded bytes can still go to
    // another name, as the second move shows.
    EXPECT_FALSE(MoveWithoutReplacing(folder.File("file.tmp"), folder.File("file")));
    EXPECT_EQ(ReadWholeFile(folder.File("file")), "the user's");
    EXPECT_EQ(ReadWholeFile(folder.File("file.tmp")), "downloaded");

    EXPECT_TRUE(MoveWithoutReplacing(folder.File("file.tmp"), folder.File("other")));
    EXPECT_EQ(ReadWholeFile(folder.File("other")), "downloaded");
    EXPECT_FALSE(std::filesystem::exists(folder.File("file.tmp")));
}

}  // namespace
