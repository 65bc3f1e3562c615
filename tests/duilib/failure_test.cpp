// A handler that throws on the UI thread: the failure is logged and reported with what was being
// handled, and the event loop goes on with the next event.
#include "ui_test_support.h"

#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

using namespace DuiLib;

namespace {

constexpr UINT kTestMessage = WM_USER + 1003;
constexpr char kFailure[] = "handler failed";

// Every handler of interest goes through Handle: the first call throws, later ones are counted.
class FailingWindow : public uitest::TestWindow {
public:
    FailingWindow()
        : TestWindow(
              L"<Window size='200,100'><VerticalLayout><Button name='ok' text='OK'/></VerticalLayout></Window>") {
        onNotify = [this](TNotifyUI& msg) {
            if (msg.sType == DUI_MSGTYPE_CLICK || msg.sType == L"custom" || msg.sType == DUI_MSGTYPE_TIMER) Handle();
        };
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (msg != kTestMessage) return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
        handled = true;
        Handle();
        return 1;
    }
    void Handle() {
        if (std::exchange(failNext, false)) throw std::runtime_error(kFailure);
        ++handledCount;
        if (afterHandled) afterHandled();
    }

    bool failNext = true;
    int handledCount = 0;
    std::function<void()> afterHandled;
};

FailingWindow* OpenFailingWindow() {
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* window = new FailingWindow;
    window->Create(nullptr, L"failing", UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    window->GetPaintManager().UpdateLayout();
    uitest::Pump();
    return window;
}

struct FailureSite {
    const char* name;
    std::function<void(FailingWindow&)> trigger;
    std::string doing;  // what the report says was being done
};

class HandlerFailure : public ::testing::Test {
protected:
    void SetUp() override { window_ = OpenFailingWindow(); }
    void TearDown() override { uitest::CloseWindow(window_); }

    FailingWindow* window_ = nullptr;
};

TEST_F(HandlerFailure, IsLoggedAndReportedAndTheNextEventIsHandled) {
    const FailureSite sites[] = {
        {"posted message", [](FailingWindow& w) { w.PostMessage(kTestMessage); },
         "handling message " + std::to_string(kTestMessage) + " in window TestWindow"},
        {"click notification", [](FailingWindow& w) { uitest::Click(w.GetHWND(), uitest::Centre(w.Find(L"ok"))); },
         "handling MouseButtonRelease in window TestWindow > notification click from control ok"},
        {"queued notification",
         [](FailingWindow& w) { w.GetPaintManager().SendNotify(w.Find(L"ok"), L"custom", 0, 0, true); },
         "handling queued notifications in window TestWindow > notification custom from control ok"},
        {"timer", [](FailingWindow& w) { w.GetPaintManager().SetTimer(w.Find(L"ok"), 7, 5); },
         "handling timer 7 of control ok in window TestWindow > notification timer from control ok"},
        {"message sent from a worker thread",
         [](FailingWindow& w) {
             std::atomic<bool> returned = false;
             std::thread sender([&, hWnd = w.GetHWND()] {
                 DuiLib::SendMessage(hWnd, kTestMessage);
                 returned = true;
             });
             // The sender waits for the UI thread; a failed handler must still let it go.
             EXPECT_TRUE(uitest::RunUntil([&] { return returned.load(); }));
             sender.join();
         },
         "handling message " + std::to_string(kTestMessage) + " sent from another thread in window TestWindow"},
    };
    for (const auto& site : sites) {
        SCOPED_TRACE(site.name);
        window_->failNext = true;
        window_->handledCount = 0;
        testsupport::RecordingReporter reporter;
        testing::internal::CaptureStderr();
        site.trigger(*window_);
        ASSERT_TRUE(uitest::RunUntil([&] { return !reporter.Reports().empty(); }));
        const std::string log = testing::internal::GetCapturedStderr();
        const auto reports = reporter.Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].reason, kFailure);
        EXPECT_EQ(reports[0].doing, site.doing);
        EXPECT_NE(log.find("failed: handler failed"), std::string::npos) << log;

        site.trigger(*window_);
        EXPECT_TRUE(uitest::RunUntil([&] { return window_->handledCount > 0; }));
        window_->GetPaintManager().KillTimer(window_->Find(L"ok"), 7);
    }
}

// One delivery of queued notifications carries several; a failing one must not strand the rest.
TEST_F(HandlerFailure, QueuedNotificationsBehindAFailingOneStillArrive) {
    testsupport::RecordingReporter reporter;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) window_->GetPaintManager().SendNotify(window_->Find(L"ok"), L"custom", 0, 0, true);
    EXPECT_TRUE(uitest::RunUntil([&] { return window_->handledCount == 2; }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reporter.Reports().size(), 1u);
}

// A modal dialog runs a loop of its own inside a handler: a failure in it ends neither loop.
TEST_F(HandlerFailure, InsideANestedModalLoopLeavesBothLoopsRunning) {
    testsupport::RecordingReporter reporter;
    testing::internal::CaptureStderr();
    auto* dialog = new FailingWindow;
    dialog->Create(window_->GetHWND(), L"dialog", UI_WNDSTYLE_DIALOG, 0);
    dialog->afterHandled = [dialog] { dialog->Close(5); };
    dialog->PostMessage(kTestMessage);  // fails inside the modal run
    dialog->PostMessage(kTestMessage);  // handled there: closes the dialog
    EXPECT_EQ(dialog->ShowModal(), 5u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reporter.Reports().size(), 1u);
    window_->PostMessage(kTestMessage);  // the outer window's first message: it fails too
    window_->PostMessage(kTestMessage);
    EXPECT_TRUE(uitest::RunUntil([&] { return window_->handledCount == 1; }));
}

}  // namespace
