/*
 * Checks how requests behave across threads: their order, their callbacks, exceptions thrown by
 * callbacks, and logging out while requests are running. Each test starts a recording server and
 * points the shared Config at it before sending anything. AddToList returns only after the reply
 * has been handed to the callback, so the tests look at results straight away instead of waiting.
 * Records that several threads write are kept behind a mutex or in atomics.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client/marlet_client.h"
#include "support/recording_reporter.h"
#include "support/recording_server.h"

namespace {

using testsupport::RecordedRequest;
using testsupport::RecordingServer;

// Guards against a hang if the behaviour under test is broken; never a measured duration.
constexpr auto kDeadlockGuard = std::chrono::seconds(20);

class EventLog {
public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> Events() const {
        // The caller gets a copy made under the lock, so it can compare the list while other
        // threads go on adding to it.
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// A callback is a plain function whose one pointer already carries a name, so it finds the log
// here. The pointer refers to a local variable of the test and must be set before the first
// request that uses LogCallback.
EventLog* currentLog = nullptr;

void LogCallback(Json::Value& result, void* name) {
    currentLog->Add(std::string("callback ") + static_cast<const char*>(name) + " " + result["seen"].asString());
}

TEST(AsynRequests, CallsFromOneThreadRunStrictlyInOrder) {
    EventLog log;
    currentLog = &log;
    RecordingServer server([&](const RecordedRequest& request) {
        log.Add("request " + request.body);
        // The request body comes back as "seen", which ties each callback to its request: the body
        // n=1 leads to the entry "callback one n=1".
        return R"({"code":0,"seen":")" + request.body + "\"}";
    });
    MarletClient::Config.SetServerUrl(server.Url());
    CAsynRequestManager manager(MarletClient::client, &MarletClient::GetRequestURL);
    Json::Value first;
    first["n"] = 1;
    Json::Value second;
    second["n"] = 2;
    manager.AddToList("/a", first, 0, &LogCallback, const_cast<char*>("one"));
    manager.AddToList("/b", second, 0, &LogCallback, const_cast<char*>("two"));
    // There is no wait before this check, so both callbacks must have finished by the time the
    // second AddToList returned.
    EXPECT_EQ(log.Events(),
              (std::vector<std::string>{"request n=1", "callback one n=1", "request n=2", "callback two n=2"}));
}

TEST(AsynRequests, CallsFromTwoThreadsRunSideBySide) {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    bool bothInFlight = false;
    // Each request is held until the other one has arrived too.
    RecordingServer server([&](const RecordedRequest&) {
        // The wait gives up the mutex while it sleeps, which lets the other handler in to raise
        // arrived to 2 and wake this one.
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        if (changed.wait_for(lock, kDeadlockGuard, [&] { return arrived == 2; })) bothInFlight = true;
        return std::string(R"({"code":0})");
    });
    MarletClient::Config.SetServerUrl(server.Url());
    CAsynRequestManager manager(MarletClient::client, &MarletClient::GetRequestURL);
    auto call = [&] { manager.AddToList("/x", 0, 0, nullptr, nullptr); };
    std::thread first(call);
    std::thread second(call);
    first.join();
    second.join();
    // Joining the callers does not cover the server's handlers, which write this flag, so the lock
    // is taken for reading too.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(bothInFlight);
}

void Throw(Json::Value&, void*) { throw std::runtime_error("callback failed"); }

void Count(Json::Value& result, void* counter) {
    // Only replies with code 0 count, so a failed request leaves the counter short.
    if (result["code"].asInt() == 0) ++*static_cast<std::atomic<int>*>(counter);
}

TEST(AsynRequests, ThrowingCallbackLeavesTheCallerWorking) {
    RecordingServer server;
    MarletClient::Config.SetServerUrl(server.Url());
    CAsynRequestManager manager(MarletClient::client, &MarletClient::GetRequestURL);
    // The exception has to stop inside the call, and the same manager must then serve the next two
    // requests.
    EXPECT_NO_THROW(manager.AddToList("/x", 0, 0, &Throw, nullptr));
    std::atomic<int> succeeded = 0;
    manager.AddToList("/y", 0, 0, &Count, &succeeded);
    manager.AddToList("/z", 0, 0, nullptr, nullptr);  // result discarded, still sent
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(server.Requests().size(), 3u);
}

// The callback runs on the request's own thread; what it throws is reported, whichever way the
// request was made.
TEST(AsynRequests, AThrowingCallbackIsReportedAndTheRequestThreadEndsNormally) {
    RecordingServer server;
    MarletClient::Config.SetServerUrl(server.Url());
    struct Way {
        const char* name;
        std::function<void()> request;
    };
    const Way ways[] = {
        {"request manager",
         [] {
             CAsynRequestManager(MarletClient::client, &MarletClient::GetRequestURL)
                 .AddToList("/x", 0, 0, &Throw, nullptr);
         }},
        {"http client", [&] { MarletClient::client.Post(server.Url() + "/y", 0, 0, &Throw, nullptr); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Created anew in each round, so each way of sending has to produce its own single report.
        testsupport::RecordingReporter reporter;
        testing::internal::CaptureStderr();
        way.request();
        const std::string log = testing::internal::GetCapturedStderr();
        // This stops the test on failure, because the next lines read element 0.
        ASSERT_EQ(reporter.Reports().size(), 1u);
        EXPECT_EQ(reporter.Reports()[0].doing, "a request's completion callback");
        EXPECT_EQ(reporter.Reports()[0].reason, "callback failed");
        EXPECT_NE(log.find("failed: callback failed"), std::string::npos) << log;
    }
    EXPECT_EQ(server.Requests().size(), 2u);
}

std::string AcceptEveryLogin(const RecordedRequest& request) {
    if (request.target == "/usr/login") return R"({"code":0,"usr_id":"1","usr_token":"t"})";
    return R"({"code":0})";
}

TEST(AsynRequests, RequestsWithoutSessionRunAfterLogout) {
    RecordingServer server(&AcceptEveryLogin);
    MarletClient::Config.SetServerUrl(server.Url());
    MarletClient::UserLogin("a@x", "p", nullptr, nullptr);
    MarletClient::UserLogout(nullptr, nullptr);
    std::atomic<int> succeeded = 0;
    // Logging out removed the session, yet this call still reaches the server and gets code 0.
    MarletClient::IsUsrExist("a@x", "1", &Count, &succeeded);
    EXPECT_EQ(succeeded, 1);
}

// The counters are atomic because the callbacks of three workers add to them at the same time.
struct Tally {
    std::atomic<int> ok{0};
    std::atomic<int> noSession{0};
    std::atomic<int> other{0};
};

void TallyResult(Json::Value& result, void* pointer) {
    auto* tally = static_cast<Tally*>(pointer);
    const int code = result["code"].asInt();
    (code == 0 ? tally->ok : code == kNoSessionCode ? tally->noSession : tally->other)++;
}

// Three workers send requests and read the session while this thread logs out and in ten times.
// Whether a request meets a session depends on timing, so success and kNoSessionCode are both
// accepted, and any other code fails the test.
TEST(SessionLifetime, LogoutWhileRequestsRunIsSafe) {
    RecordingServer server(&AcceptEveryLogin);
    MarletClient::Config.SetServerUrl(server.Url());
    MarletClient::UserLogin("a@x", "p", nullptr, nullptr);
    Tally tally;
    std::atomic<bool> stop = false;
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&] {
            while (!stop) {
                MarletClient::FmMKdir("d", "0", &TallyResult, &tally);
                Json::Value headers;
                MarletClient::GetFromUserSession(headers);
                // The session is fetched once and that same value is tested and used, since a
                // logout may fall between two separate calls.
                if (auto session = MarletClient::GetUserSession()) headers["copy"] = session->GetUserToken();
            }
        });
    }
    for (int round = 0; round < 10; ++round) {
        MarletClient::UserLogout(nullptr, nullptr);
        MarletClient::UserLogin("a@x", "p", nullptr, nullptr);
    }
    stop = true;
    // The workers hold references to tally and stop, so they must end before the totals are read
    // and these locals go away.
    for (auto& worker : workers) worker.join();
    MarletClient::UserLogout(nullptr, nullptr);
    EXPECT_EQ(tally.other, 0);
    EXPECT_GT(tally.ok + tally.noSession, 0);
}

}  // namespace
