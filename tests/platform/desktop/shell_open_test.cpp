/*
 * Checks how files, folders and web addresses are handed to the desktop, and that downloaded files
 * which could run are shown in their folder instead of being opened. OpenedAddresses catches what
 * would reach the desktop's openers, while a file manager on a private bus catches requests to
 * show a file. Showing a file finishes later, through the event loop, so those tests wait with
 * RunUntil before they check.
 */
#include "platform/desktop/shell_open.h"
#include "file_manager_stand_in.h"
#include "platform/desktop/runnable_files.h"

#include "platform/platform_test_support.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    // The handlers hold for the whole process, and Qt calls the slot by its name, so renaming Open
    // means changing this string as well.
    OpenedAddresses() {
        for (const char* scheme : {"file", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Without this Qt would go on sending addresses to a destroyed object.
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
    // The 30 seconds matter only when a test fails; the loop ends as soon as the condition holds.
    QDeadlineTimer limit(30000);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a result arriving in the last round still counts.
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

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ShellOpen, DownloadedProgramsScriptsAndLaunchersAreShownInTheirFolderNeverOpened) {
    EnsureQtApplication();
    platform_test::TempFolder folder;
    // The length is given because the bytes contain NULs. The literal is split after \x7f since
    // the E of ELF would otherwise be read as another hex digit.
    const std::string elf(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0",
        20);
    // Name or content alone is enough to make a file runnable: 发票.pdf is caught by its ELF header,
    // 整理.sh by its ending although it has no interpreter line. In 报告.pdf.desktop the last ending
    // decides.
    const struct {
        const char* name;
        std::string content;
        bool runnable;
    } cases[] = {
        {"照片 🏖.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), false},
        {"报告.pdf", "%PDF-1.7\n", false},
        {"说明 文档.txt", "只是一些文字\n", false},
        {"安装 向导.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n", true},
        {"报告.pdf.desktop", "[Desktop Entry]\nExec=x\n", true},
        {"发票.pdf", elf, true},                      // a program whatever its name says
        {"notes.txt", "#!/bin/sh\necho hi\n", true},  // an interpreter line whatever the name
        {"整理.sh", "echo hi\n", true},
        {"工具.py", "print('hi')\n", true},
        {"setup.exe", "MZ\x90\0\x03\0\0\0", true},
        {"安装包.msi", "whatever", true},
        {"游戏.jar", std::string("PK\x03\x04\x14\0", 6), true},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = folder.path() / c.name;
        WriteFile(file, c.content);
        EXPECT_EQ(platform::IsRunnableFile(QString::fromStdString(file.string())), c.runnable) << c.name;
    }

    OpenedAddresses desktop;
    const QString program = QString::fromStdString((folder.path() / "安装 向导.desktop").string());
    EXPECT_EQ(platform::OpenDownloadedFile(program), platform::DownloadedFileOpening::kShownInFolder);
    const QString picture = QString::fromStdString((folder.path() / "照片 🏖.jpg").string());
    EXPECT_EQ(platform::OpenDownloadedFile(picture), platform::DownloadedFileOpening::kOpened);
    EXPECT_TRUE(desktop.opened.contains(QUrl::fromLocalFile(picture)));
    // Looks only for the program's own address, as showing a file can hand the address of its
    // folder to the same handler.
    EXPECT_FALSE(desktop.opened.contains(QUrl::fromLocalFile(program)));
    EXPECT_TRUE(platform::RunnableFileNotice("安装 向导.desktop").contains("安装 向导.desktop"));
}

TEST(ShellOpen, ShowInFolderUsesTheFileManagerElseOpensTheFolder) {
    platform_test::PrivateSessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    EnsureQtApplication();
    OpenedAddresses desktop;

    // No file manager is on the bus yet, so the folder that holds the file is opened instead.
    platform::ShowInFolder("/tmp/下载/a.txt");
    ASSERT_TRUE(RunUntil([&] { return !desktop.opened.isEmpty(); }));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp/下载")});

    QThread serviceThread;
    FileManager fileManager;
    // On a thread of its own the file manager can answer even while the test's thread is busy.
    fileManager.moveToThread(&serviceThread);
    serviceThread.start();
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "file-manager");
    // The object is registered before the name, so whoever sees the name on the bus also finds the
    // object behind it.
    ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

    desktop.opened.clear();
    // The comma and the space check that the name arrives as one address and is not split in two.
    platform::ShowInFolder("/tmp/下载/a, b.txt");
    ASSERT_TRUE(RunUntil([&] { return !fileManager.Shown().isEmpty(); }));
    EXPECT_EQ(QUrl(fileManager.Shown().value(0)).toLocalFile(), "/tmp/下载/a, b.txt");
    // The asking process is gone once its answer has been handled.
    ASSERT_TRUE(RunUntil([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); }));
    // This proves something only after the wait above, since until then the folder could still be
    // opened as a fallback.
    EXPECT_TRUE(desktop.opened.isEmpty());

    // The object leaves the bus first and its thread is stopped next, because destroying a QThread
    // that still runs ends the program.
    service.unregisterObject("/org/freedesktop/FileManager1");
    serviceThread.quit();
    serviceThread.wait();
    QDBusConnection::disconnectFromBus("file-manager");
}

// A bus that accepts the connection and never answers must not keep the folder from opening.
TEST(ShellOpen, SilentSessionBusStillOpensTheFolder) {
    platform_test::TempFolder runtime;
    platform_test::SilentSocket silentBus(runtime.path() / "bus");
    // Connecting succeeds here, so the fallback has to come from a missing answer and not from a
    // refused connection.
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus.path().string());
    EnsureQtApplication();
    OpenedAddresses desktop;
    platform::ShowInFolder("/tmp/a.txt");
    ASSERT_TRUE(RunUntil([&] { return !desktop.opened.isEmpty(); }));
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile("/tmp")});
}

}  // namespace

#include "shell_open_test.moc"
