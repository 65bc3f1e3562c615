// The real program, two processes at once: a second start leaves the first running and exits 0;
// SIGTERM ends the first through its orderly path with exit code 0 (and nothing leaked).
#include "program_support.h"

#include "duilib/ui_test_support.h"
#include "platform/desktop/single_instance.h"
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        std::string pattern = (std::filesystem::temp_directory_path() / "marlet-program-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        // The test looks for the instance's lock in the same application folder.
        ::setenv("MARLET_HOME", m_home.c_str(), 1);
        m_server =
            std::make_unique<marlet::testing::ServerProcess>(m_home / "server", std::vector<std::string>{"--demo"});
    }
    void TearDown() override {
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    std::filesystem::path m_home;
    std::unique_ptr<marlet::testing::ServerProcess> m_server;
};

TEST_F(Program, ASecondStartLeavesTheFirstRunningAndSigtermEndsItCleanly) {
    programtest::ProgramRun first(m_home, m_server->baseUrl(), QStringLiteral("offscreen"));
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(uitest::RunUntil([] { return QFile::exists(platform::SingleInstance::ServerPath()); }, 30000));

    programtest::ProgramRun second(m_home, m_server->baseUrl(), QStringLiteral("offscreen"));
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(second.EndsCleanly(30000));
    EXPECT_TRUE(first.Running());

    first.Signal(SIGTERM);
    EXPECT_TRUE(first.EndsCleanly(30000));
    // The instance is free again: a later start would run on its own.
    EXPECT_FALSE(QFile::exists(platform::SingleInstance::LockFilePath()));
}

}  // namespace
