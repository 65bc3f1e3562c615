// Desktop notifications for finished transfers, sent to a notification server of our own on a
// private session bus.
#include "transfer/ui/FinishedTransfersNotice.h"

#include "duilib/ui_test_support.h"
#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QVariantMap>

namespace {

using transfer_ui::FinishedTransfersNotice;

struct Shown {
    QString summary;
    QString body;
};

// A notification server answering from a thread of its own.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<Shown> Received() {
        QMutexLocker lock(&mutex_);
        return shown_;
    }

public slots:
    uint Notify(const QString& /*app*/, uint /*replaces*/, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& /*actions*/, const QVariantMap& /*hints*/, int /*timeout*/) {
        QMutexLocker lock(&mutex_);
        shown_ << Shown{summary, body};
        return static_cast<uint>(shown_.size());
    }

private:
    QMutex mutex_;
    QList<Shown> shown_;
};

class FinishedNotices : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus_.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
        uitest::App();
        server_.moveToThread(&serverThread_);
        serverThread_.start();
        // The program's connection is the process's session bus: point it at the private one.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "server");
        ASSERT_TRUE(
            service.registerObject("/org/freedesktop/Notifications", &server_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.Notifications"));
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus("server");
        serverThread_.quit();
        serverThread_.wait();
    }

    platform_test::PrivateSessionBus bus_;
    platform_test::ScopedEnv address_{"DBUS_SESSION_BUS_ADDRESS", bus_.address()};
    NotificationServer server_;
    QThread serverThread_;
    bool hidden_ = true;
    FinishedTransfersNotice notice_{[this] { return hidden_; }};
};

// Only one session-bus test may run per process: Qt keeps the first session bus it reached.
TEST_F(FinishedNotices, OneNotificationPerBatchAndNoneWhileTheWindowIsShown) {
    for (const wchar_t* name : {L"a.txt", L"<b>b</b>.jpg", L"c.zip", L"d.mp3"}) notice_.TransferFinished(name);
    ASSERT_TRUE(uitest::RunUntil([&] { return !server_.Received().isEmpty(); }));
    uitest::RunUntil([] { return false; }, FinishedTransfersNotice::kQuietMs * 2);
    ASSERT_EQ(server_.Received().size(), 1);
    EXPECT_EQ(server_.Received()[0].summary, "4个传输已完成");
    EXPECT_EQ(server_.Received()[0].body, "a.txt、&lt;b&gt;b&lt;/b&gt;.jpg、c.zip 等4个文件");

    // Finished while the window is shown, or shown again before the batch ends: nothing.
    hidden_ = false;
    notice_.TransferFinished(L"e.txt");
    hidden_ = true;
    notice_.TransferFinished(L"f.txt");
    hidden_ = false;
    uitest::RunUntil([] { return false; }, FinishedTransfersNotice::kQuietMs * 2);
    EXPECT_EQ(server_.Received().size(), 1);

    // A steady stream of finishes is still announced, at the latest after the longest wait.
    hidden_ = true;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer stream;
    int streamed = 0;
    QObject::connect(&stream, &QTimer::timeout, [&] { notice_.TransferFinished(L"s" + std::to_wstring(++streamed)); });
    stream.start(FinishedTransfersNotice::kQuietMs / 3);
    ASSERT_TRUE(
        uitest::RunUntil([&] { return server_.Received().size() == 2; }, FinishedTransfersNotice::kLongestMs * 2));
    EXPECT_GE(elapsed.elapsed(), FinishedTransfersNotice::kLongestMs - 100);
    stream.stop();
}

// A session bus that accepts the connection and never answers must not hold up the window.
TEST(FinishedNoticeOnASilentBus, TheEventLoopKeepsRunning) {
    platform_test::TempFolder runtime;
    std::optional<platform_test::SilentSocket> silentBus(std::in_place, runtime.path() / "bus");
    platform_test::ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus->path().string());
    uitest::App();
    FinishedTransfersNotice notice([] { return true; });
    notice.TransferFinished(L"a.txt");
    QElapsedTimer elapsed;
    elapsed.start();
    const int batchShownWithinMs = FinishedTransfersNotice::kQuietMs + 1000;
    uitest::RunUntil([] { return false; }, batchShownWithinMs);
    EXPECT_LT(elapsed.elapsed(), batchShownWithinMs + 1000);
    silentBus.reset();
    EXPECT_TRUE(uitest::RunUntil([] { return !FinishedTransfersNotice::IsSending(); }, 30000));
}

}  // namespace

#include "finished_notice_test.moc"
