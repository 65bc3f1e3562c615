#include "platform/platform_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using platform_test::TempFolder;

// One start of the helper program in a given application folder and runtime folder.
class Start {
public:
    Start(const TempFolder& home, const TempFolder& runtime)
        : Start(home, [&](QProcessEnvironment& environment) {
              environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
          }) {}
    Start(const TempFolder& home, const std::function<void(QProcessEnvironment&)>& adjust) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MARLET_HOME", QString::fromStdString(home.path().string()));
        adjust(environment);
        process_.setProcessEnvironment(environment);
        process_.start(SINGLE_INSTANCE_HELPER, {});
    }
    ~Start() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The next line the program prints (empty when it ends without one).
    QString NextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(30000)) return {};
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Waits for the end; the exit code, or -1 after a crash.
    int ExitCode() {
        process_.waitForFinished(30000);
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    void Kill() {
        process_.kill();  // SIGKILL: no chance to clean up its lock or socket
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

// A later start beside `running`: it exits with 0 after asking `running` to show itself.
void ExpectLaterStartShowsTheRunningOne(Start& running, const TempFolder& home, const TempFolder& runtime) {
    Start later(home, runtime);
    EXPECT_EQ(later.NextLine(), "secondary");
    EXPECT_EQ(later.ExitCode(), 0);
    EXPECT_EQ(running.NextLine(), "show");
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowAndExitsWithZero) {
    TempFolder home, runtime;
    Start first(home, runtime);
    ASSERT_EQ(first.NextLine(), "primary");
    ExpectLaterStartShowsTheRunningOne(first, home, runtime);
    ExpectLaterStartShowsTheRunningOne(first, home, runtime);
}

TEST(SingleInstance, StartAfterAKilledInstanceTakesOver) {
    TempFolder home, runtime;
    {
        Start crashed(home, runtime);
        ASSERT_EQ(crashed.NextLine(), "primary");
        crashed.Kill();
    }
    ASSERT_FALSE(std::filesystem::is_empty(runtime.path())) << "the killed instance left its files";

    Start next(home, runtime);
    ASSERT_EQ(next.NextLine(), "primary");
    ExpectLaterStartShowsTheRunningOne(next, home, runtime);
}

TEST(SingleInstance, InstancesOfDifferentApplicationFoldersRunSideBySide) {
    TempFolder homeA, homeB, runtime;
    Start a(homeA, runtime);
    Start b(homeB, runtime);
    EXPECT_EQ(a.NextLine(), "primary");
    EXPECT_EQ(b.NextLine(), "primary");
}

// Without a runtime folder the lock and socket go into "marlet-<uid>" in the temp folder, but
// never into one another user made first or one open to others: another user's socket there
// would hear our starts, or be taken for ours.
TEST(SingleInstance, AFallbackFolderNotPrivatelyOursIsRefused) {
    const struct {
        const char* what;
        mode_t mode;
        uid_t owner;
    } cases[] = {{"ours, open to others", 0755, ::getuid()}, {"another user's", 0700, 65534}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home, temp;
        const std::filesystem::path planted = temp.path() / ("marlet-" + std::to_string(::getuid()));
        std::filesystem::create_directory(planted);
        ::chmod(planted.c_str(), c.mode);
        if (::chown(planted.c_str(), c.owner, c.owner) != 0) {
            std::printf("skipped \"%s\": this user cannot set it up\n", c.what);
            continue;
        }
        Start start(home, [&](QProcessEnvironment& environment) {
            environment.remove("XDG_RUNTIME_DIR");
            environment.insert("TMPDIR", QString::fromStdString(temp.path().string()));
        });
        EXPECT_EQ(start.NextLine(), "primary");
        EXPECT_TRUE(std::filesystem::is_empty(planted)) << "nothing of ours in it";
        struct stat info {};
        ASSERT_EQ(::lstat(planted.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << "left as it was";
    }
}

}  // namespace
