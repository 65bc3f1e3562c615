#include "platform/desktop/shell_open.h"
#include "file_manager_stand_in.h"

#include "platform/platform_test_support.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace {

using platform_test::ScopedEnv;

// Receives what the program hands to the desktop (Qt's hook for opening addresses by scheme).
class OpenedAddresses : public QObject {
    Q_OBJECT

public:
    OpenedAddresses() {
        for (const char* scheme : {"file", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedAddresses() override {
        for (const char* scheme : {"file", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

using FileManager = platformtest::FileManagerStandIn;

// Runs the event loop until `done` holds (or a generous limit passes); whether it holds.
bool RunUntil(const std::function<bool()>& done) {
    QDeadlineTimer limit(30000);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(ShellOpen, FilesAndWebAddressesGoToTheDesktop) {
    EnsureQtApplication();
    OpenedAddresses desktop;
    EXPECT_TRUE(platform::OpenWithDefaultApplication("/tmp/下载/a b.txt"));
    EXPECT_TRUE(platform::OpenWebAddress("https://www.marlet.example/agreement.html"));
    EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile("/tmp/下载/a b.txt"),
                                           QUrl("https://www.marlet.example/agreement.html")}));
}

TEST(ShellOpen, ShowInFolderUsesTheFileManagerElseOpensTheFolder) {
    platform_test::PrivateSessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    EnsureQtApplication();
    OpenedAddresses desktop;

    platform::ShowInFolder("/tmp/下载/a.txt");
    ASSERT_TRUE(RunUntil([&] { return !desktop.opened.isEmpty(); }));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/下载")});

    QThread serviceThread;
    FileManager fileManager;
    fileManager.moveToThread(&serviceThread);
    serviceThread.start();
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "file-manager");
    ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

    desktop.opened.clear();
    platform::ShowInFolder("/tmp/下载/a, b.txt");
    ASSERT_TRUE(RunUntil([&] { return !fileManager.Shown().isEmpty(); }));
    EXPECT_EQ(QUrl(fileManager.Shown().value(0)).toLocalFile(), "/tmp/下载/a, b.txt");
    // The asking process is gone once its answer has been handled.
    ASSERT_TRUE(RunUntil([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }));
    EXPECT_TRUE(desktop.opened.isEmpty());

    service.unregisterObject("/org/freedesktop/FileManager1");
    serviceThread.quit();
    serviceThread.wait();
    QDBusConnection::disconnectFromBus("file-manager");
}

// A bus that accepts the connection and never answers must not keep the folder from opening.
TEST(ShellOpen, SilentSessionBusStillOpensTheFolder) {
    platform_test::TempFolder runtime;
    platform_test::SilentSocket silentBus(runtime.path() / "bus");
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus.path().string());
    EnsureQtApplication();
    OpenedAddresses desktop;
    platform::ShowInFolder("/tmp/a.txt");
    ASSERT_TRUE(RunUntil([&] { return !desktop.opened.isEmpty(); }));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp")});
}

}  // namespace

#include "shell_open_test.moc"
