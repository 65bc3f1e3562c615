// marlet-cli end to end: real processes against a live marlet-server, including a process
// killed in the middle of a transfer and resumed by the next one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "client/md5.h"
#include "support/server_process.h"
#include "transfer_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kCli = MARLET_BINARY_DIR "/transfer/marlet-cli";

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    CliTest() : server_(ServerData()) {
        fs::create_directories(folder_.Path() / "home");
        EXPECT_EQ(Run({"register"}).status, 0);
    }
    ~CliTest() override { server_.stop(SIGKILL); }

    fs::path ServerData() {
        fs::create_directories(folder_.Path() / "service");
        return folder_.Path() / "service";
    }
    std::string File(const std::string& name) const { return folder_.File(name); }

    // Starts marlet-cli with the account's options and args; output goes to the files "out" and
    // "err" followed by tag.
    pid_t Spawn(const std::vector<std::string>& args, const std::string& password = "pw", const std::string& tag = "") {
        std::vector<std::string> line = {kCli,     "--server",        server_.baseUrl(), "--home", File("home"),
                                         "--user", "cli@example.com", "--password",      password};
        line.insert(line.end(), args.begin(), args.end());
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(File("out" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(File("err" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& arg : line) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(kCli, argv.data());
            ::_exit(127);
        }
        return pid;
    }
    CliResult Wait(pid_t pid, const std::string& tag = "") {
        int status = 0;
        ::waitpid(pid, &status, 0);
        CliResult result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadWholeFile(File("out" + tag));
        result.err = ReadWholeFile(File("err" + tag));
        return result;
    }
    CliResult Run(const std::vector<std::string>& args, const std::string& password = "pw") {
        return Wait(Spawn(args, password));
    }

    // The listing of the top folder: name -> id.
    std::map<std::string, std::string> Listing() {
        std::map<std::string, std::string> ids;
        std::istringstream lines(Run({"ls"}).out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string id, kind, size, name;
            std::getline(fields, id, '\t');
            std::getline(fields, kind, '\t');
            std::getline(fields, size, '\t');
            std::getline(fields, name);
            ids[name] = id;
        }
        return ids;
    }

    // True while the upload of path cuts or posts a piece at or after the given one (0-based).
    bool PostingPieceOrLater(const std::string& path, int piece) {
        const std::string prefix = File("home/tmp/split_file_") + Md5Hex(path) + ".";
        for (std::int64_t offset = piece * 102400; offset < 20 * 1000 * 1000; offset += 102400) {
            if (fs::exists(prefix + std::to_string(offset))) return true;
        }
        return false;
    }

    // Downloads of the account keep to 1024-byte ranges (the user's setting), so that a partial
    // file grows finely enough for a kill to land at any moment.
    void PinRequestSizes() {
        const fs::path user = File("home") + "/" + Md5Hex("cli@example.com");
        fs::create_directories(user);
        std::ofstream(user / "config.ini") << "[DOWNLOAD_SETTINGS]\nPIN_REQUEST_SIZES=true\n";
    }

    // True once the partial file of a download has at least bytes.
    bool PartialHas(const std::string& path, std::uintmax_t bytes) {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(path + ".tmp", missing);
        return !missing && size >= bytes;
    }

    // Sends signal to pid once ready holds; true when it was sent before the process ended.
    static bool SignalWhen(pid_t pid, const std::function<bool()>& ready, int signal) {
        while (!ready()) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
            std::this_thread::yield();  // a piece file lives only for one post
        }
        ::kill(pid, signal);
        return true;
    }
    static bool KillWhen(pid_t pid, const std::function<bool()>& ready) {
        const bool killed = SignalWhen(pid, ready, SIGKILL);
        if (killed) ::waitpid(pid, nullptr, 0);
        return killed;
    }

    std::string UploadedId(const std::string& name, const std::string& bytes) {
        WriteWholeFile(File(name), bytes);
        EXPECT_EQ(Run({"upload", File(name)}).status, 0);
        return Listing().at(name);
    }

    TempFolder folder_;
    marlet::testing::ServerProcess server_;
};

TEST_F(CliTest, UsageAndSignInErrorsHaveTheirOwnStatus) {
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"fly"}).status, 2);
    EXPECT_EQ(Run({"download", "1"}).status, 2);
    for (const char* limit : {"fast", "-1", "12k", ""}) EXPECT_EQ(Run({"ls", "--limit-down", limit}).status, 2);
    EXPECT_EQ(Run({"ls", "--limit-up"}).status, 2);
    const CliResult refused = Run({"ls"}, "wrong");
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("service code"), std::string::npos);
}

TEST_F(CliTest, NamesWithChineseSpacesAndQuotesTravelBothWays) {
    const std::vector<std::string> names = {"中文 文件.bin", "with  spaces.txt", "it's 'quoted'.dat"};
    std::vector<std::string> args = {"upload"};
    for (const std::string& name : names) {
        WriteWholeFile(File(name), RandomBytes(3000 + name.size()));
        args.push_back(File(name));
    }
    const CliResult upload = Run(args);
    ASSERT_EQ(upload.status, 0) << upload.err;

    const std::map<std::string, std::string> listing = Listing();
    fs::create_directories(File("back"));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(listing.count(name), 1u);
        const CliResult download = Run({"download", listing.at(name), File("back")});
        ASSERT_EQ(download.status, 0) << download.err;
        EXPECT_TRUE(ReadWholeFile(File("back/" + name)) == ReadWholeFile(File(name)));
    }
}

// A download whose partial file's name is taken by something that is no download of this account
// (a file shared as "<name>.tmp", a link into someone's files) is refused before anything is
// written, and both stay as they were.
TEST_F(CliTest, ADownloadBesideAForeignPartialFileIsRefused) {
    const std::string fileId = UploadedId("报告 📄.pdf", RandomBytes(5000));
    WriteWholeFile(File("victim"), "victim's bytes");
    WriteWholeFile(File("notes.txt.tmp"), "shared as notes.txt.tmp");
    fs::create_symlink(File("victim"), File("linked.pdf.tmp"));
    for (const std::string& target : {File("notes.txt"), File("linked.pdf")}) {
        SCOPED_TRACE(target);
        const CliResult download = Run({"download", fileId, target});
        EXPECT_EQ(download.status, 1);
        EXPECT_NE(download.err.find(".tmp exists"), std::string::npos) << download.err;
        EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
    EXPECT_EQ(ReadWholeFile(File("notes.txt.tmp")), "shared as notes.txt.tmp");
    EXPECT_TRUE(fs::is_symlink(File("linked.pdf.tmp")));
    EXPECT_EQ(ReadWholeFile(File("victim")), "victim's bytes");
    EXPECT_EQ(Run({"tasks"}).out.find("down"), std::string::npos) << "no task was made";
}

// A name another client gave a folder reaches the listing escaped: it cannot reverse the line or
// send the terminal a control sequence.
TEST_F(CliTest, NamesWithControlCharactersAreListedEscaped) {
    const std::string name =
        "invoice\xe2\x80\xae"
        "fdp.exe\xc2\x9b"
        "2J\x7f";
    ASSERT_EQ(Run({"mkdir", name}).status, 0);
    const CliResult listing = Run({"ls"});
    ASSERT_EQ(listing.status, 0) << listing.err;
    EXPECT_NE(listing.out.find("\tinvoice\\u202efdp.exe\\u009b2J\\x7f\n"), std::string::npos) << listing.out;
    for (const char* raw : {"\xe2\x80\xae", "\xc2\x9b", "\x7f"}) EXPECT_EQ(listing.out.find(raw), std::string::npos);
}

// The limits of the command line hold both directions (loosely here: the transfers take no
// less than the limit allows; the benchmark measures them).
TEST_F(CliTest, SpeedLimitsOfTheCommandLineHoldTheTransfers) {
    const std::string original = RandomBytes(1500 * 1000);
    WriteWholeFile(File("limited"), original);
    const double leastSeconds = 0.8 * static_cast<double>(original.size()) / (1000 * 1024);
    auto start = std::chrono::steady_clock::now();
    const CliResult upload = Run({"upload", File("limited"), "--limit-up", "1000"});
    ASSERT_EQ(upload.status, 0) << upload.err;
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), leastSeconds);

    start = std::chrono::steady_clock::now();
    const CliResult download = Run({"download", Listing().at("limited"), File("back"), "--limit-down", "1000"});
    ASSERT_EQ(download.status, 0) << download.err;
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), leastSeconds);
    EXPECT_TRUE(ReadWholeFile(File("back")) == original);
}

// The service refuses names holding a double quote; the call gives up under its rule.
TEST_F(CliTest, AnUploadTheServiceKeepsRefusingFailsTheCall) {
    WriteWholeFile(File("say \"hi\".txt"), "hello");
    const CliResult upload = Run({"upload", File("say \"hi\".txt")});
    EXPECT_EQ(upload.status, 1);
    EXPECT_NE(upload.err.find("failed"), std::string::npos);
    EXPECT_NE(Run({"tasks"}).out.find("up\twaiting\t0\t"), std::string::npos);
}

// Killed early, midway and late, a download resumed by the next run is byte-identical.
TEST_F(CliTest, AKilledDownloadResumesToTheSameBytesWhereverItWasKilled) {
    const std::string original = RandomBytes(6 * 1000 * 1000);
    const std::string fileId = UploadedId("big", original);
    PinRequestSizes();
    for (const double moment : {0.02, 0.5, 0.9}) {
        SCOPED_TRACE(moment);
        const std::string copy = File("copy" + std::to_string(moment));
        const pid_t downloading = Spawn({"download", fileId, copy});
        const auto bytes = static_cast<std::uintmax_t>(moment * static_cast<double>(original.size()));
        KillWhen(downloading, [&] { return PartialHas(copy, bytes); });  // may land after the end under load
        const CliResult resumed = Run({"resume"});
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_TRUE(ReadWholeFile(copy) == original);
        EXPECT_FALSE(fs::exists(copy + ".tmp"));
    }
}

// A program left running (its terminal closed, a kill that missed it) and a second one resuming
// the same task at the same time: whatever the interleaving, the file is the remote file.
TEST_F(CliTest, TwoProgramsOnOneDownloadNeverMixTheirBytes) {
    const std::string original = RandomBytes(6 * 1000 * 1000);
    const std::string fileId = UploadedId("big", original);
    PinRequestSizes();
    const std::string copy = File("copy");
    const pid_t first = Spawn({"download", fileId, copy}, "pw", "1");
    while (!PartialHas(copy, 500000)) std::this_thread::yield();
    const pid_t second = Spawn({"resume"}, "pw", "2");
    const CliResult firstResult = Wait(first, "1");
    const CliResult secondResult = Wait(second, "2");
    EXPECT_EQ(firstResult.status, 0) << firstResult.err;
    EXPECT_EQ(secondResult.status, 0) << secondResult.err;
    EXPECT_TRUE(ReadWholeFile(copy) == original);
    EXPECT_FALSE(fs::exists(copy + ".tmp"));
}

// Ctrl-C pauses and saves, says so once, and "resume" continues from the partial file.
TEST_F(CliTest, AnInterruptedDownloadIsPausedSavedAndResumed) {
    const std::string original = RandomBytes(6 * 1000 * 1000);
    const std::string fileId = UploadedId("big", original);
    PinRequestSizes();
    const std::string copy = File("copy");
    const pid_t downloading = Spawn({"download", fileId, copy});
    ASSERT_TRUE(SignalWhen(
        downloading, [&] { return PartialHas(copy, 1000000); }, SIGINT));
    const CliResult interrupted = Wait(downloading);
    EXPECT_EQ(interrupted.status, 130) << interrupted.err;
    const std::size_t said = interrupted.err.find("interrupted");
    ASSERT_NE(said, std::string::npos) << interrupted.err;
    EXPECT_EQ(interrupted.err.find("interrupted", said + 1), std::string::npos);
    const std::uintmax_t kept = fs::file_size(copy + ".tmp");
    EXPECT_GE(kept, 1000000u);
    EXPECT_LT(kept, original.size());
    EXPECT_NE(Run({"tasks"}).out.find("down\twaiting\t"), std::string::npos);

    const CliResult resumed = Run({"resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(ReadWholeFile(copy) == original);
}

// Killed at the first piece, midway and near the end, an upload resumed by the next run arrives
// byte-identical.
TEST_F(CliTest, AKilledUploadResumesFromTheServicesOffsetWhereverItWasKilled) {
    const std::string original = RandomBytes(3 * 1000 * 1000);  // 30 pieces
    for (const int piece : {0, 15, 27}) {
        SCOPED_TRACE(piece);
        const std::string name = "big" + std::to_string(piece);
        WriteWholeFile(File(name), original);
        const pid_t uploading = Spawn({"upload", File(name)});
        // Under load the last post may land between the check and the kill; resume must cope with
        // either, so only the outcome is checked.
        KillWhen(uploading, [&] { return PostingPieceOrLater(File(name), piece); });
        const CliResult resumed = Run({"resume"});
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_NE(Run({"tasks"}).out.find("up\tcompleted\t100\t" + File(name)), std::string::npos);
        const std::string back = File(name + ".back");
        ASSERT_EQ(Run({"download", Listing().at(name), back}).status, 0);
        EXPECT_TRUE(ReadWholeFile(back) == original);
    }
}

}  // namespace
