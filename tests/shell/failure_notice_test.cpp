// A failure caught on the UI thread or in a worker reaches the user as a warning in the common
// message dialog; the program goes on.
#include "shell/FailureNotice.h"

#include "duilib/UIWindowHost.h"
#include "duilib/ui_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace DuiLib;

constexpr UINT kFailingMessage = WM_USER + 1003;

// Fails at every message of kFailingMessage.
class FailingWindow : public uitest::TestWindow {
public:
    FailingWindow() : TestWindow(L"<Window size='200,100'><VerticalLayout/></Window>") {}
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (msg != kFailingMessage) return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
        throw std::runtime_error(reason);
    }
    std::string reason = "磁盘已满";
};

std::vector<CWindowHost*> OpenNotices() {
    std::vector<CWindowHost*> notices;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* host = dynamic_cast<CWindowHost*>(widget);
        if (host && host->isVisible() && host->objectName() == QStringLiteral("Common_Msg_Dlg"))
            notices.push_back(host);
    }
    return notices;
}

std::wstring NoticeText(CWindowHost* notice) { return notice->Manager()->FindControl(L"MsgText")->GetText(); }

class FailureNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        window_ = new FailingWindow;
        window_->Create(nullptr, L"failing", UI_WNDSTYLE_FRAME, 0);
        window_->ShowWindow();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        uitest::CloseWindow(window_);
    }

    // The notice is modal: what the user would do with it runs inside its loop, from a timer.
    // Returns the texts of the notices open when it was first seen (none: no notice came).
    std::vector<std::wstring> AnswerNotice(const std::function<void()>& whileOpen = {}) {
        std::vector<std::wstring> texts;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            const auto notices = OpenNotices();
            if (notices.empty() || !texts.empty()) return;
            if (whileOpen) whileOpen();
            for (CWindowHost* notice : OpenNotices()) texts.push_back(NoticeText(notice));
            notices.front()->Window()->Close(1);
        });
        look.start(10);
        uitest::RunUntil([&] { return !texts.empty() && OpenNotices().empty(); }, 3000);
        return texts;
    }

    CFailureNotice notice_;
    FailingWindow* window_ = nullptr;
};

TEST_F(FailureNoticeTest, AFailureOnTheUiThreadOrInAWorkerIsShownAndTheProgramGoesOn) {
    struct Site {
        const char* name;
        std::function<void(const std::string& reason)> fail;
    };
    const Site sites[] = {
        {"handler on the UI thread",
         [this](const std::string& reason) {
             window_->reason = reason;
             window_->PostMessage(kFailingMessage);
         }},
        {"worker thread",
         [](const std::string& reason) {
             std::thread([reason] {
                 platform::RunGuarded("uploading", [&] { throw std::runtime_error(reason); });
             }).join();
         }},
    };
    for (const auto& site : sites) {
        SCOPED_TRACE(site.name);
        const std::string reason = std::string("无法读取 ") + site.name;
        site.fail(reason);
        EXPECT_EQ(AnswerNotice(), std::vector<std::wstring>{CFailureNotice::NoticeText(reason)});
        EXPECT_EQ(CFailureNotice::NoticeText(reason),
                  L"操作未能完成：" + QString::fromStdString(reason).toStdWString());
    }
    // The window still handles its messages.
    window_->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(uitest::RunUntil([&] { return window_->IsMinimized(); }));
}

// Failures while a notice is up, its own included, are only logged: no notice piles on another.
TEST_F(FailureNoticeTest, FailuresWhileANoticeIsUpOpenNoSecondOne) {
    window_->reason = "first";
    window_->PostMessage(kFailingMessage);
    const auto texts = AnswerNotice([&] {
        window_->reason = "second";
        window_->PostMessage(kFailingMessage);
        uitest::Pump();
    });
    EXPECT_EQ(texts, std::vector<std::wstring>{CFailureNotice::NoticeText("first")});
    uitest::Pump();
    EXPECT_TRUE(OpenNotices().empty());
}

// A failure that keeps coming back is told once, not every time the user closes its notice.
TEST_F(FailureNoticeTest, TheSameFailureRightAfterItsNoticeIsOnlyLogged) {
    window_->PostMessage(kFailingMessage);
    EXPECT_EQ(AnswerNotice().size(), 1u);
    window_->PostMessage(kFailingMessage);
    EXPECT_TRUE(AnswerNotice().empty());
    window_->reason = "another";
    window_->PostMessage(kFailingMessage);
    EXPECT_EQ(AnswerNotice(), std::vector<std::wstring>{CFailureNotice::NoticeText("another")});
}

}  // namespace
