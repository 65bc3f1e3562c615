/*
 * Tests how results and notices travel from request threads to the main window's UI thread. A
 * result is posted with a callback record, reaches the test window as a message, and its handler
 * then notes the number in a context shared through the fixture. Nothing is handled until the test
 * pumps messages, so checks made before pumping see the state just after posting. The target
 * window decides what becomes of a post: while it is set, results arrive in order, and once it is
 * cleared they are dropped and their contexts released.
 */
#include "shell/UiResultDelivery.h"

#include "result_window.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace DuiLib;

using shelltest::ResultWindow;

// The handlers' context: the numbers of the results they saw, in order, on which thread.
struct Seen {
    std::vector<int> numbers;
    bool offUiThread = false;
};

// The thread is noted before the throw, so a failing handler is checked for it too, while its
// number is never added. A missing number in the list is how the tests recognise a failed or
// dropped result.
void Remember(Json::Value& result, void* context) {
    auto* seen = static_cast<Seen*>(context);
    seen->offUiThread |= QThread::currentThread() != uitest::App().thread();
    if (result["throw"].asBool()) throw std::runtime_error("handler failed");
    seen->numbers.push_back(result["n"].asInt());
}

// Whoever receives the record takes it over; no test deletes one. It names no release function,
// because the context is a member of the fixture and must not be freed.
UiCallbackRecord* RecordFor(Seen* seen) { return new UiCallbackRecord{&Remember, seen}; }

Json::Value Result(int n, bool throws = false) {
    Json::Value result;
    result["n"] = n;
    result["throw"] = throws;
    return result;
}

class UiResultDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        window_ = new ResultWindow;
        window_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        SetUiResultTarget(window_->GetHWND());
    }
    void TearDown() override {
        // Clearing comes before pumping so that no new post can follow, and both come before
        // closing because queued handlers still need the window and seen_.
        SetUiResultTarget(nullptr);
        uitest::Pump();  // what was posted before clearing still arrives
        uitest::CloseWindow(window_);
    }

    // Posts from a request thread while this thread waits, as a wrapper's call does.
    static void PostFromRequestThread(Json::Value result, Seen* seen) {
        // Capturing by reference is sound only because the thread is joined before this function
        // returns.
        std::thread([&] { PostToUiThread(result, RecordFor(seen)); }).join();
    }

    ResultWindow* window_ = nullptr;
    Seen seen_;
};

TEST_F(UiResultDelivery, HandlersRunOnTheUiThreadInPostingOrder) {
    std::vector<int> expected;
    for (int n = 0; n < 20; ++n) {
        PostFromRequestThread(Result(n), &seen_);
        expected.push_back(n);
    }
    // Twenty results are posted by now, but this thread has not pumped any messages yet.
    EXPECT_TRUE(seen_.numbers.empty()) << "handlers run only after the wrapper returned";
    EXPECT_TRUE(uitest::RunUntil([&] { return seen_.numbers.size() == expected.size(); }));
    EXPECT_EQ(seen_.numbers, expected);
    EXPECT_FALSE(seen_.offUiThread);
}

TEST_F(UiResultDelivery, TheHandlerGetsACopyTakenAtPosting) {
    Json::Value result = Result(1);
    PostToUiThread(result, RecordFor(&seen_));
    // Changes the caller's value while the message is still queued; a handler working on a
    // reference to it would see 2.
    result["n"] = 2;
    EXPECT_TRUE(uitest::RunUntil([&] { return !seen_.numbers.empty(); }));
    EXPECT_EQ(seen_.numbers, std::vector<int>{1});
}

TEST_F(UiResultDelivery, AThrowingHandlerLeavesTheWindowWorking) {
    // The first handler throws on the UI thread. The second result arriving shows that the
    // exception did not get out of the message handling.
    PostFromRequestThread(Result(1, true), &seen_);
    PostFromRequestThread(Result(2), &seen_);
    EXPECT_TRUE(uitest::RunUntil([&] { return !seen_.numbers.empty(); }));
    EXPECT_EQ(seen_.numbers, std::vector<int>{2});
}

TEST_F(UiResultDelivery, ResultsWithoutATargetAreDropped) {
    SetUiResultTarget(nullptr);
    PostFromRequestThread(Result(1), &seen_);
    Json::Value result = Result(2);
    // With no target, even a post without a record has to be accepted.
    PostToUiThread(result, nullptr);
    uitest::Pump();
    EXPECT_TRUE(seen_.numbers.empty());
}

// A context the handler would have freed is freed once, whether the handler runs or the result
// is dropped on its way (no target, or the window dropping its queue).
TEST_F(UiResultDelivery, ADroppedResultFreesItsContextAndAHandledOneLeavesItToTheHandler) {
    static int released = 0;
    static int handled = 0;
    // Makes a fresh record with its own heap int on each call. Both the handler and the release
    // function delete that int, so running both for one record would free it twice.
    auto record = [] {
        return new UiCallbackRecord{[](Json::Value&, void* context) {
                                        ++handled;
                                        delete static_cast<int*>(context);
                                    },
                                    new int(7),
                                    [](void* context) {
                                        ++released;
                                        delete static_cast<int*>(context);
                                    }};
    };
    Json::Value result = Result(1);
    PostToUiThread(result, record());
    uitest::Pump();
    EXPECT_EQ(handled, 1);
    // Once the handler has run, the context was its to delete, so the release function must not be
    // called.
    EXPECT_EQ(released, 0);

    SetUiResultTarget(nullptr);
    PostToUiThread(result, record());
    // Checked without pumping: without a target, the release happens inside the post itself.
    EXPECT_EQ(released, 1);

    // Passes the two pointers a queued message would carry, as when a window discards its queue.
    // The call takes over both the copied result and the record, and releases the context without
    // running the handler.
    DropUiResult(reinterpret_cast<WPARAM>(new Json::Value(result)), reinterpret_cast<LPARAM>(record()));
    EXPECT_EQ(released, 2);
    EXPECT_EQ(handled, 1);
}

// The cases cover no parameters at all, a record without a result, a result without a record, and
// a record whose handler is null. The messages are built by hand and sent straight to the window,
// past PostToUiThread.
TEST_F(UiResultDelivery, MessagesWithNullParametersRunNoHandler) {
    struct Case {
        bool withCopy;
        bool withRecord;
        bool withHandler;
    };
    for (const Case& c :
         {Case{false, false, false}, Case{false, true, true}, Case{true, false, false}, Case{true, true, false}}) {
        auto* copy = c.withCopy ? new Json::Value(Result(1)) : nullptr;
        auto* record = c.withRecord ? new UiCallbackRecord{c.withHandler ? &Remember : nullptr, &seen_} : nullptr;
        SendMessage(window_->GetHWND(), WM_UI_RESULT, reinterpret_cast<WPARAM>(copy), reinterpret_cast<LPARAM>(record));
    }
    // An ordinary result afterwards shows that the window still works, and the list holding only 2
    // shows that none of the four messages reached a handler.
    PostFromRequestThread(Result(2), &seen_);
    EXPECT_TRUE(uitest::RunUntil([&] { return !seen_.numbers.empty(); }));
    EXPECT_EQ(seen_.numbers, std::vector<int>{2});
}

// Request threads keep posting while the main window stops taking results: every post either
// arrives before the clearing returned or is dropped, and none reaches the window afterwards.
TEST_F(UiResultDelivery, ClearingTheTargetMidwayStopsDeliveries) {
    // Atomic because four request threads read it while this thread sets it.
    std::atomic<bool> stop{false};
    std::vector<std::thread> requests;
    for (int t = 0; t < 4; ++t)
        requests.emplace_back([&] {
            while (!stop) {
                Json::Value result = Result(0);
                // The four threads only pass the address of seen_ along; its list is filled by
                // handlers on the UI thread, so it needs no lock.
                PostToUiThread(result, RecordFor(&seen_));
            }
        });
    // Waits for at least 51 deliveries so that the clearing falls into running traffic.
    uitest::RunUntil([&] { return seen_.numbers.size() > 50; });
    SetUiResultTarget(nullptr);
    // Takes in what was queued before the clearing. The count read next is therefore final,
    // although the threads go on posting while the second pump runs.
    uitest::Pump();
    const std::size_t delivered = seen_.numbers.size();
    uitest::Pump();
    EXPECT_EQ(seen_.numbers.size(), delivered);
    stop = true;
    // The threads use stop and seen_ by reference, and destroying an unjoined std::thread ends the
    // process. No check above may therefore leave the test early: use EXPECT there, not ASSERT.
    for (auto& request : requests) request.join();
    uitest::Pump();
    EXPECT_EQ(seen_.numbers.size(), delivered);
}

// Notices carry their own text: the sender's string may be gone when the window shows it.
TEST_F(UiResultDelivery, NoticesArriveWithTheirOwnTextAndAreDroppedWithoutATarget) {
    // The text is overwritten right after posting and destroyed when the thread ends, both before
    // this thread pumps the notice.
    std::thread([] {
        std::wstring text = L"注册成功!";
        PostNotice(kNoticeSuccess, text);
        text = L"overwritten";
    }).join();
    EXPECT_TRUE(uitest::RunUntil([&] { return !window_->notices.empty(); }));
    // Stops the test on a wrong count, since the next line indexes the first notice.
    ASSERT_EQ(window_->notices.size(), 1U);
    EXPECT_EQ(window_->notices[0], std::make_pair(kNoticeSuccess, std::wstring(L"注册成功!")));

    SetUiResultTarget(nullptr);
    PostNotice(kNoticeFailure, L"dropped");
    uitest::Pump();
    EXPECT_EQ(window_->notices.size(), 1U);
}

}  // namespace
