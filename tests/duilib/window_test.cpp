// Window life cycle: modal runs with close codes, self-deletion, window messages from any thread.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <thread>

using namespace DuiLib;

namespace {

// The thread test adds the thread's index, giving WM_USER + 1000 to 1003, which stays clear of its
// end marker WM_USER + 2030.
constexpr UINT kNotice = WM_USER + 1000;  // 2024, a custom message number

// Records the custom messages it handles, in order, with the thread that ran them.
class MessageWindow : public uitest::TestWindow {
public:
    using TestWindow::TestWindow;
    // Numbers below WM_USER, such as WM_SYSCOMMAND, go on to the base class, which the system
    // command test relies on. The rest are recorded and marked as handled. The doubled wParam lets
    // a sender tell that the result came from here: 21 gives 42.
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (msg < WM_USER) return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
        handled = true;
        received.push_back({msg, wParam, lParam});
        // Once false it stays false, so a single message handled on a wrong thread shows at the
        // end of the test.
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        return static_cast<LRESULT>(wParam * 2);
    }
    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    // No lock guards this list: the handler is expected to run on the UI thread, which is also
    // where the tests read it.
    std::vector<Message> received;
    bool onUiThread = true;
};

// The window is created but not shown. The caller never deletes it: closing does that, and the
// flag behind destroyed must live until then because the window writes to it at its end.
MessageWindow* OpenMessageWindow(bool* destroyed) {
    uitest::App();
    auto* window = new MessageWindow(L"<Window size='200,100'><VerticalLayout/></Window>", destroyed);
    window->Create(nullptr, L"messages", UI_WNDSTYLE_DIALOG, 0);
    return window;
}

}  // namespace

TEST(Window, ShowModalReturnsTheCloseCode) {
    // 0 and 7 are there beside the usual codes to show that the value is passed through unchanged,
    // even when it is zero.
    for (UINT code : {IDOK, IDCANCEL, 0u, 7u}) {
        bool destroyed = false;
        uitest::TestWindow* window =
            uitest::OpenWindow(L"<VerticalLayout><Button name='yes'/></VerticalLayout>", 200, 100, &destroyed);
        // ShowModal blocks, so the close is queued beforehand and runs once the modal loop turns.
        QTimer::singleShot(0, [window, code] { window->Close(code); });
        EXPECT_EQ(window->ShowModal(), code);
        // The window deletes itself after the modal run has returned.
        EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }));
    }
}

// The close is handled by an event loop that a handler runs inside the modal one (a wait for a
// reply, a nested dialog): the window may be gone before the modal run gets control back.
TEST(Window, ModalRunEndedInsideANestedLoopOutlivesItsWindow) {
    bool destroyed = false;
    uitest::TestWindow* window = uitest::OpenWindow(L"<VerticalLayout/>", 200, 100, &destroyed);
    // RunUntil also delivers deferred deletes, so the window dies while this handler is still on
    // the stack inside ShowModal. After Close the lambda touches only the flag, which belongs to
    // the test.
    QTimer::singleShot(0, [window, &destroyed] {
        window->Close(5);
        EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }, 2000));
    });
    EXPECT_EQ(window->ShowModal(), 5u);
    // Checked without waiting, since the nested loop has already seen the window go. ShowModal had
    // to return 5 without reading it from the deleted window.
    EXPECT_TRUE(destroyed);
}

TEST(Window, ModalRunEndsFromANotificationHandler) {
    // A dialog whose "click" on its yes button closes it with 1, as confirmation dialogs do.
    class Confirm : public uitest::TestWindow {
    public:
        using TestWindow::TestWindow;
        // Replaces the recording handler of the base class, so recorder stays empty here. Close
        // runs inside the button's own notification, deep within the modal loop.
        void Notify(TNotifyUI& msg) override {
            if (msg.sType == L"click" && msg.pSender->GetName() == L"ButtonYES") Close(1);
        }
    };
    uitest::App();
    bool destroyed = false;
    auto* dlg = new Confirm(
        L"<Window size='300,120'><VerticalLayout><Control/><HorizontalLayout height='40'>"
        L"<Button name='ButtonYES' width='80'/><Button name='ButtonNO' width='80'/>"
        L"</HorizontalLayout></VerticalLayout></Window>",
        &destroyed);
    dlg->Create(nullptr, L"--请确认", UI_WNDSTYLE_DIALOG, 0);
    dlg->CenterWindow();
    QWidget* host = dlg->GetHWND();
    // The layout is brought up to date first because Centre reads the button's position. The click
    // then goes through the host widget like a real one.
    QTimer::singleShot(0, [dlg, host] {
        dlg->GetPaintManager().UpdateLayout();
        uitest::Click(host, uitest::Centre(dlg->Find(L"ButtonYES")));
    });
    EXPECT_EQ(dlg->ShowModal(), 1u);
    EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }));
}

TEST(Window, PostedMessagesArriveInOrderFromEveryThread) {
    bool destroyed = false;
    MessageWindow* window = OpenMessageWindow(&destroyed);
    HWND hWnd = window->GetHWND();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, as the loop goes on changing it while the thread runs. The
        // message number tells the thread, wParam the position in its sequence, and lParam repeats
        // the thread.
        threads.emplace_back([hWnd, t] {
            for (int i = 0; i < kEach; ++i) DuiLib::PostMessage(hWnd, kNotice + t, static_cast<WPARAM>(i), t);
        });
    }
    // Joining before the marker is posted puts the marker behind every other message, so its
    // arrival means that all 4 * 200 are in: 801 with the marker.
    for (auto& th : threads) th.join();
    window->PostMessage(WM_USER + 2030, 0, 0);
    ASSERT_TRUE(
        uitest::RunUntil([&] { return !window->received.empty() && window->received.back().msg == WM_USER + 2030; }));
    EXPECT_EQ(window->received.size(), static_cast<size_t>(kThreads * kEach + 1));
    EXPECT_TRUE(window->onUiThread);
    // Each thread's messages keep the order it posted them in.
    std::vector<int> next(kThreads, 0);
    // Threads may interleave freely; next holds the number expected from each one. The two asserts
    // keep t a valid index into it.
    for (const auto& m : window->received) {
        if (m.msg == WM_USER + 2030) continue;
        int t = static_cast<int>(m.msg - kNotice);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(next[t]++));
        EXPECT_EQ(m.lParam, t);
    }
    window->Close();
    EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }));
}

TEST(Window, SendMessageRunsOnTheUiThreadAndReturnsTheResult) {
    bool destroyed = false;
    MessageWindow* window = OpenMessageWindow(&destroyed);
    HWND hWnd = window->GetHWND();
    EXPECT_EQ(window->SendMessage(kNotice, 21, 0), 42);
    std::atomic<LRESULT> fromThread{0};
    std::atomic<bool> done{false};
    // The worker's call waits for the UI thread to handle the message, so this thread must run its
    // event loop until done is set. Joining first would leave both waiting for each other.
    std::thread worker([&] {
        fromThread = DuiLib::SendMessage(hWnd, kNotice + 1, 50, 0);
        done = true;
    });
    EXPECT_TRUE(uitest::RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(fromThread.load(), 100);
    EXPECT_TRUE(window->onUiThread);
    window->Close();
    EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }));
}

TEST(Window, PostingToAClosedWindowIsRefused) {
    bool destroyed = false;
    MessageWindow* window = OpenMessageWindow(&destroyed);
    // The handle is copied while the window lives, since the window object can't be asked for it
    // after destroyed is set. Posting to the stale handle must return false.
    HWND hWnd = window->GetHWND();
    window->Close();
    ASSERT_TRUE(uitest::RunUntil([&] { return destroyed; }));
    EXPECT_FALSE(DuiLib::PostMessage(hWnd, kNotice, 1, 2));
}

TEST(Window, SystemCommandsChangeTheWindowState) {
    bool destroyed = false;
    MessageWindow* window = OpenMessageWindow(&destroyed);
    window->ShowWindow();
    window->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    // The new state may take some turns of the event loop to show, so each step waits for it
    // before sending the next command.
    EXPECT_TRUE(uitest::RunUntil([&] { return window->IsMaximized(); }));
    window->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(uitest::RunUntil([&] { return !window->IsMaximized(); }));
    // SC_CLOSE takes the place of the Close call that ends the other tests.
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(uitest::RunUntil([&] { return destroyed; }));
}
