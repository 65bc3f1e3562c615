// Typed replies over the shell's delivery: however a reply ends, its handler runs at most once
// and its context is freed exactly once; borrowed targets are never freed; an anchor's watchers
// find nothing once it is cut or gone.
#include "client/ui_reply.h"

#include "result_window.h"
#include "shell/UiResultDelivery.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <thread>

namespace {

using namespace DuiLib;

// Kept outside the context it describes, so the counts can still be read after that context has
// been destroyed.
struct Tally {
    int handled = 0;
    int freed = 0;
    bool freedBeforeHandled = false;
    bool offUiThread = false;
    int number = 0;
};

// A context that counts its own end.
struct Tracked {
    // Points at the caller's tally without owning it. Copying is deleted because a copy's
    // destructor would add a second count for the same context.
    explicit Tracked(Tally& counts) : tally(&counts) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { ++tally->freed; }
    Tally* tally;
};

void Note(Json::Value& result, Tracked& context) {
    Tally& tally = *context.tally;
    // The context has to be alive while its handler runs, so a count above zero at this point is
    // an error. Using |= keeps an earlier failure from being overwritten by a later call.
    tally.freedBeforeHandled |= tally.freed > 0;
    tally.offUiThread |= QThread::currentThread() != uitest::App().thread();
    tally.number = result["n"].asInt();
    ++tally.handled;
}

// Answers from a request thread, as the service client does.
void AnswerFromRequestThread(UiRecordHandler complete, void* record) {
    // Joining means complete() has returned before this function does, so once Send is back, what
    // is left of a posted reply waits for the UI thread's pump. The result is local to the thread
    // and gone by then.
    std::thread([=] {
        Json::Value result;
        result["n"] = 5;
        complete(result, record);
    }).join();
}

class UiReplies : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        window_ = new shelltest::ResultWindow;
        window_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        SetUiResultTarget(window_->GetHWND());
    }
    // The target is cleared first so that nothing new is posted, the pump deals with what is
    // already queued, and only then is the window closed.
    void TearDown() override {
        SetUiResultTarget(nullptr);
        uitest::Pump();
        uitest::CloseWindow(window_);
    }

    // The reply owns the context from here on; the tests watch it only through tally_.
    UiReply TrackedReply() { return UiReply::To<&Note>(std::make_unique<Tracked>(tally_)); }

    shelltest::ResultWindow* window_ = nullptr;
    Tally tally_;
};

TEST_F(UiReplies, EveryEndOfAReplyFreesItsContextOnce) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; each gets the
        // reply by value and has to end it.
        void (*end)(UiReply reply);
        int handled;
    };
    const Case cases[] = {
        {"answered on the UI thread",
         [](UiReply reply) { EXPECT_TRUE(std::move(reply).Send(ShellUiDelivery(), AnswerFromRequestThread)); }, 1},
        {"dropped without a result target",
         [](UiReply reply) {
             // Send still returns true here because the request was issued; it is the answer that
             // finds no window, so the context is freed without the handler running.
             SetUiResultTarget(nullptr);
             EXPECT_TRUE(std::move(reply).Send(ShellUiDelivery(), AnswerFromRequestThread));
         },
         0},
        {"not sent without a delivery",
         [](UiReply reply) {
             bool issued = false;
             // An empty delivery makes Send refuse before it calls the request function, which is
             // why issued must stay false.
             EXPECT_FALSE(std::move(reply).Send(UiDelivery{}, [&](UiRecordHandler, void*) { issued = true; }));
             EXPECT_FALSE(issued);
         },
         0},
        {"run by its holder",
         [](UiReply reply) {
             Json::Value result;
             result["n"] = 5;
             std::move(reply).Run(result);
         },
         1},
        {"never sent", [](UiReply reply) { UiReply moved = std::move(reply); }, 0},
    };
    for (const Case& c : cases) {
        // Has to come before TrackedReply(), whose context counts into this tally. The target is
        // set again because an earlier case may have cleared it.
        tally_ = {};
        SetUiResultTarget(window_->GetHWND());
        c.end(TrackedReply());
        // An answer posted to the window is handled only when messages are pumped; without this
        // the first case would still show 0 handled.
        uitest::Pump();
        EXPECT_EQ(tally_.handled, c.handled) << c.what;
        EXPECT_EQ(tally_.freed, 1) << c.what;
        EXPECT_FALSE(tally_.freedBeforeHandled) << c.what;
        EXPECT_FALSE(tally_.offUiThread) << c.what;
        if (c.handled) {
            EXPECT_EQ(tally_.number, 5) << c.what;
        }
    }
}

// Entry points of the established form take their context back themselves.
TEST_F(UiReplies, EntryPointsGetTheirOwnedBorrowedOrMissingContext) {
    // Static because the lambdas below serve as plain function pointers and cannot capture. The
    // call count is reset by hand since statics keep their value if the test is repeated in one
    // process.
    static Tally* owned = nullptr;
    static void* borrowed = nullptr;
    static int calls = 0;
    int target = 0;
    calls = 0;
    UiReply::Through(
        [](Json::Value&, void* context) {
            // What TakeContext returns is not kept, so the context ends with this statement, after
            // its tally pointer has been read. That pointer leads to the fixture's member and
            // stays valid.
            owned = TakeContext<Tracked>(context)->tally;
            ++calls;
        },
        std::make_unique<Tracked>(tally_))
        .Send(ShellUiDelivery(), AnswerFromRequestThread);
    UiReply::Borrowing(
        [](Json::Value&, void* context) {
            // The target is an int on the test's stack, so the reply may only pass its address
            // through and must never delete it.
            borrowed = BorrowedContext<int>(context);
            ++calls;
        },
        &target)
        .Send(ShellUiDelivery(), AnswerFromRequestThread);
    UiReply::WithoutContext([](Json::Value&, void* context) {
        EXPECT_EQ(context, nullptr);
        ++calls;
    }).Send(ShellUiDelivery(), AnswerFromRequestThread);
    // All three answers are already posted at this point, since each request thread was joined;
    // the wait is for their handlers.
    EXPECT_TRUE(uitest::RunUntil([] { return calls == 3; }));
    EXPECT_EQ(owned, &tally_);
    EXPECT_EQ(tally_.freed, 1);
    EXPECT_EQ(borrowed, &target);
}

// The target itself lives through the whole test, so an expired watcher can come only from the
// anchor, first by Cut() and then by its destructor.
TEST(ReplyAnchors, WatchersFindTheTargetOnlyUntilTheAnchorIsCutOrGone) {
    int target = 0;
    std::weak_ptr<int> beforeCut;
    std::weak_ptr<int> beforeEnd;
    {
        ReplyAnchor<int> anchor(target);
        beforeCut = anchor.Watch();
        EXPECT_EQ(beforeCut.lock().get(), &target);
        anchor.Cut();
        EXPECT_TRUE(beforeCut.expired());
        // A cut is final for new watchers as well: watching afterwards yields one that is already
        // expired.
        EXPECT_TRUE(anchor.Watch().expired());
    }
    {
        ReplyAnchor<int> anchor(target);
        beforeEnd = anchor.Watch();
    }
    EXPECT_TRUE(beforeEnd.expired());
}

}  // namespace
