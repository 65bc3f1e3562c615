/*
 * Checks path conversion, the configuration's initial values and copies, the choice of server
 * address, the per-account folders and the calls passed on to the task manager. Tests that need
 * files create a TempHome, which points MARLET_HOME at a fresh folder and runs
 * LocalPaths::InitAtStart, so that later LocalPaths calls resolve inside it. Config, the task
 * manager and the paths are reached through static members, so what one test leaves there is seen
 * by later tests in the same process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/server_url.h"
#include "client/text_encoding.h"
#include "support/recording_server.h"

namespace fs = std::filesystem;

namespace {

// A fresh application folder for the test, removed afterwards; named as our users name folders.
class TempHome {
public:
    // The process id keeps test processes running side by side apart, and whatever an earlier
    // process with the same id left is removed first. MARLET_HOME has to be set before
    // InitAtStart, which takes the application folder from it.
    TempHome() : path_(fs::temp_directory_path() / ("马力特 测试 📁-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        ::setenv("MARLET_HOME", path_.c_str(), 1);
        LocalPaths::InitAtStart();
    }
    ~TempHome() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

fs::path Narrow(const std::wstring& path) { return ToLocalPath(path); }

TEST(LocalPath, WideTextAndLocalPathsConvertThroughUtf8BothWays) {
    const struct {
        std::wstring wide;
        std::string onDisk;
    } cases[] = {
        {L"/home/张三/下载/报告.doc", "/home/张三/下载/报告.doc"},
        {L"旅行 照片 🏖️/🎉 派对 清单.txt", "旅行 照片 🏖️/🎉 派对 清单.txt"},
        {L"plain/a.txt", "plain/a.txt"},
        {L"", ""},
    };
    for (const auto& [wide, onDisk] : cases) {
        // On POSIX native() is the stored byte string, so this compares the very bytes that would
        // name the file.
        EXPECT_EQ(ToLocalPath(wide).native(), onDisk);
        EXPECT_EQ(FromLocalPath(fs::path(onDisk)), wide);
    }
    // A name from the disk that is not UTF-8 keeps its length visible rather than vanishing.
    EXPECT_EQ(FromLocalPath(fs::path("a\xff.txt")), L"a\uFFFD.txt");
}

TEST(Config, StartsWithItsInitialValues) {
    // These values hold only while no earlier test in the process has changed the shared Config;
    // the task manager test further down sets its database path.
    const MarletConfig config = MarletClient::Config;  // copies every field
    EXPECT_EQ(config.GetMaxUploadSpeed(), INT_MAX);
    EXPECT_EQ(config.GetMaxDownloadSpeed(), INT_MAX);
    EXPECT_EQ(config.GetMaxRetry(), 0);
    EXPECT_EQ(config.GetMaxUploadThreads(), 3);
    EXPECT_EQ(config.GetTempFolder(), "");
    EXPECT_EQ(config.GetDbFilePath(), "");
    EXPECT_EQ(config.GetLogFile(), "");
    EXPECT_FALSE(config.GetServerUrl().empty());
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);
    EXPECT_EQ(MarletClient::GetTaskManager(), nullptr);
}

TEST(Config, CopiesCarryEveryField) {
    // The numbers differ from the initial ones, for example retries 4 instead of 0 and threads 2
    // instead of 3, so a field lost in copying would show up in second.
    MarletConfig copy = MarletClient::Config;
    copy.SetTempFolder("/tmp/x/");
    copy.SetLogFile("/tmp/x/log");
    copy.SetServerUrl("http://h/api");
    copy.SetMaxRetry(4);
    copy.SetMaxUploadSpeed(10);
    copy.SetMaxDownloadSpeed(20);
    copy.SetMaxUploadThreads(2);
    copy.SetPinRequestSizes(true);
    const MarletConfig second = copy;
    EXPECT_EQ(second.GetTempFolder(), "/tmp/x/");
    EXPECT_EQ(second.GetLogFile(), "/tmp/x/log");
    EXPECT_EQ(second.GetServerUrl(), "http://h/api");
    EXPECT_EQ(second.GetMaxRetry(), 4);
    EXPECT_EQ(second.GetMaxUploadSpeed(), 10);
    EXPECT_EQ(second.GetMaxDownloadSpeed(), 20);
    EXPECT_EQ(second.GetMaxUploadThreads(), 2);
    EXPECT_TRUE(second.GetPinRequestSizes());
    // Changing a copy must leave the shared configuration as it was.
    EXPECT_EQ(MarletClient::Config.GetMaxRetry(), 0);
}

TEST(ServerUrl, EnvironmentThenSettingsFileThenDefault) {
    TempHome home;
    const fs::path settings = home.path() / "config.ini";
    ::unsetenv("MARLET_SERVER_URL");
    // Neither the variable nor the file exists yet, so the built-in default is expected.
    EXPECT_EQ(ResolveServerUrl(settings), "http://127.0.0.1:8080/nds/api");
    // The address under [LOGIN] is a decoy: the section has to match as well as the key. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(settings) << "[LOGIN]\nURL=http://wrong/\n[server]\nurl=https://files.example:8443/nds/api\n";
    EXPECT_EQ(ResolveServerUrl(settings), "https://files.example:8443/nds/api");
    ::setenv("MARLET_SERVER_URL", "http://127.0.0.1:9/nds/api", 1);
    // The file still holds its own address, so this shows the environment taking precedence.
    EXPECT_EQ(ResolveServerUrl(settings), "http://127.0.0.1:9/nds/api");
    ::unsetenv("MARLET_SERVER_URL");
}

TEST(LocalPathsTest, StartupValuesLiveInTheApplicationFolder) {
    TempHome home;
    const std::wstring app = LocalPaths::GetAppFolder();
    // Dividing by an empty path adds a trailing slash. The application folder ends in one, which
    // is why the expectations below can append names directly.
    EXPECT_EQ(Narrow(app), home.path() / "");
    EXPECT_EQ(LocalPaths::GetCacheFolder(), app + L"Cache/");
    EXPECT_TRUE(fs::is_directory(Narrow(LocalPaths::GetCacheFolder())));
    EXPECT_EQ(LocalPaths::GetRememberedAccountsFile(), app + L"Cache/user.dat");
    EXPECT_EQ(LocalPaths::GetAppSettingsFile(), app + L"config.ini");
    EXPECT_FALSE(LocalPaths::IsSignedIn());
    EXPECT_EQ(LocalPaths::GetUserFolder(), L"");
}

// The application folder holds the accounts' tasks, settings, thumbnails and upload pieces: a new
// one is this user's alone whatever the umask, and one an earlier version left open is closed.
TEST(LocalPathsTest, TheApplicationFolderIsPrivateFromTheStart) {
    TempHome home;
    for (const char* kind : {"new", "left open"}) {
        SCOPED_TRACE(kind);
        fs::remove_all(home.path());
        if (std::string(kind) == "left open") {
            fs::create_directories(home.path());
            fs::permissions(home.path(), fs::perms(0755));
        }
        // Under umask 022 a folder created with default permissions would get 0777 without 022,
        // which is 0755. The expected owner_all is 0700, so InitAtStart has to narrow the mode
        // itself, for a new folder and for an existing one.
        const mode_t previous = ::umask(022);
        LocalPaths::InitAtStart();
        ::umask(previous);
        EXPECT_EQ(fs::status(home.path()).permissions(), fs::perms::owner_all);
        EXPECT_TRUE(fs::is_directory(Narrow(LocalPaths::GetCacheFolder())));
    }
}

TEST(LocalPathsTest, EachAccountGetsItsOwnDigestNamedFolders) {
    TempHome home;
    const std::wstring app = LocalPaths::GetAppFolder();
    std::vector<std::wstring> userFolders;
    for (const std::wstring& account : {std::wstring(L"first@x"), std::wstring(L"\u5F20\u4E09@x")}) {
        LocalPaths::SetCurrentAccount(account);
        // The account is set first because the folder names are derived from its digest; the
        // folders exist once this call returns.
        LocalPaths::OnLoginSucceeded();
        const std::wstring digest = LocalPaths::AccountDigest(account);
        EXPECT_EQ(digest.size(), 32u);
        // Only hexadecimal digits appear, so an account name with characters such as @ or Chinese
        // text never reaches the folder name.
        EXPECT_EQ(digest.find_first_not_of(L"0123456789abcdef"), std::wstring::npos);
        EXPECT_TRUE(LocalPaths::IsSignedIn());
        EXPECT_EQ(LocalPaths::GetUserFolder(), app + digest + L"/");
        EXPECT_EQ(LocalPaths::GetUserSettingsFile(), app + digest + L"/config.ini");
        EXPECT_EQ(LocalPaths::GetDownloadFolder(), app + digest + L"/Download/");
        EXPECT_EQ(LocalPaths::GetImageCacheFolder(), app + L"Cache/images/" + digest + L"/");
        EXPECT_TRUE(fs::is_directory(Narrow(LocalPaths::GetDownloadFolder())));
        EXPECT_TRUE(fs::is_directory(Narrow(LocalPaths::GetImageCacheFolder())));
        userFolders.push_back(LocalPaths::GetUserFolder());
        // Written before logging out and read back after the next login below, to show that
        // logging out leaves the account's files in place.
        std::ofstream(Narrow(LocalPaths::GetUserSettingsFile())) << "kept";
        LocalPaths::OnLogoutSucceeded();
        EXPECT_FALSE(LocalPaths::IsSignedIn());
        EXPECT_EQ(LocalPaths::GetUserFolder(), L"");
        EXPECT_EQ(LocalPaths::GetDownloadFolder(), L"");
    }
    EXPECT_NE(userFolders[0], userFolders[1]);
    // The digest must be repeatable, or an account would not find its folder again.
    EXPECT_EQ(LocalPaths::AccountDigest(L"first@x"), LocalPaths::AccountDigest(L"first@x"));
    LocalPaths::SetCurrentAccount(L"first@x");
    LocalPaths::OnLoginSucceeded();
    std::string kept;
    std::ifstream(Narrow(LocalPaths::GetUserSettingsFile())) >> kept;
    EXPECT_EQ(kept, "kept");
    LocalPaths::OnLogoutSucceeded();
}

// Stands in for the transfer subsystem's manager behind the client's seam.
class RecordingTaskManager : public ITaskManagerPort {
public:
    // Each call is stored, not just the last, so a repeated initialisation would show as a second
    // entry.
    void InitOnce(const std::string& dbFolder) override { initFolders.push_back(dbFolder); }
    void StartTaskMonitor() override { ++starts; }
    void StopTaskMonitor() override { ++stops; }
    void SetTaskViewUpdateTaskCallBack(TaskViewCallBack callBack) override { update = callBack; }
    void SetTaskViewNewTaskCallBack(TaskViewCallBack callBack) override { created = callBack; }

    std::vector<std::string> initFolders;
    int starts = 0;
    int stops = 0;
    TaskViewCallBack update = nullptr;
    TaskViewCallBack created = nullptr;
};

// Only its address matters: the recording manager stores the pointer and does not call it.
void ViewCallBack(void*) {}

TEST(TaskManagerSeam, LoginDbPathMonitorAndLogoutReachTheManager) {
    RecordingTaskManager manager;
    SetTaskManagerFactory([&] { return &manager; });
    testsupport::RecordingServer server([](const testsupport::RecordedRequest& request) {
        // The login needs a reply with an id and a token, while the other requests get by with a
        // bare code 0.
        if (request.target == "/usr/login") return std::string(R"({"code":0,"usr_id":"1","usr_token":"t"})");
        return std::string(R"({"code":0})");
    });
    MarletClient::Config.SetServerUrl(server.Url());
    MarletClient::UserLogin("a@x", "p", nullptr, nullptr);
    EXPECT_EQ(MarletClient::GetTaskManager(), &manager);
    // Setting the path after login is what hands the folder to the manager's InitOnce.
    MarletClient::Config.SetDbFilePath("/data/user/");
    EXPECT_EQ(MarletClient::Config.GetDbFilePath(), "/data/user/");
    EXPECT_EQ(manager.initFolders, std::vector<std::string>{"/data/user/"});
    MarletClient::StartTaskMonitor();
    MarletClient::SetTaskViewUpdateTaskCallBack(&ViewCallBack);
    MarletClient::SetTaskViewNewTaskCallBack(&ViewCallBack);
    EXPECT_EQ(manager.starts, 1);
    EXPECT_EQ(manager.update, &ViewCallBack);
    EXPECT_EQ(manager.created, &ViewCallBack);
    MarletClient::UserLogout(nullptr, nullptr);
    // Nothing here stops the monitor explicitly, so this one stop comes from UserLogout.
    EXPECT_EQ(manager.stops, 1);
    // The manager is a local variable, so the client's pointer to it and the factory that returns
    // its address are both cleared before the test ends.
    MarletClient::taskManager = nullptr;
    SetTaskManagerFactory(nullptr);
}

}  // namespace
