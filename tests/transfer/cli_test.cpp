// marlet-cli end to end: real processes against a live marlet-server, including a process
// killed in the middle of a transfer and resumed by the next one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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

  // Starts marlet-cli with the account's options and args; output goes to files.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& password = "pw") {
    std::vector<std::string> line = {kCli,   "--server",         server_.baseUrl(),
                                     "--home", File("home"),     "--user",
                                     "cli@example.com", "--password", password};
    line.insert(line.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
  CliResult Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(File("out"));
    result.err = ReadWholeFile(File("err"));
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

  // True while the upload of path cuts or posts a piece at or after the third one.
  bool PostingThirdPieceOrLater(const std::string& path) {
    const std::string prefix = File("home/tmp/split_file_") + Md5Hex(path) + ".";
    for (std::int64_t offset = 2 * 102400; offset < 5 * 1000 * 1000; offset += 102400) {
      if (fs::exists(prefix + std::to_string(offset))) return true;
    }
    return false;
  }

  static void KillWhen(pid_t pid, const std::function<bool()>& ready) {
    while (!ready()) std::this_thread::yield();  // a piece file lives only for one post
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }

  TempFolder folder_;
  marlet::testing::ServerProcess server_;
};

TEST_F(CliTest, UsageAndSignInErrorsHaveTheirOwnStatus) {
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"fly"}).status, 2);
  EXPECT_EQ(Run({"download", "1"}).status, 2);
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

// The service refuses names holding a double quote; the call gives up under its rule.
TEST_F(CliTest, AnUploadTheServiceKeepsRefusingFailsTheCall) {
  WriteWholeFile(File("say \"hi\".txt"), "hello");
  const CliResult upload = Run({"upload", File("say \"hi\".txt")});
  EXPECT_EQ(upload.status, 1);
  EXPECT_NE(upload.err.find("failed"), std::string::npos);
  EXPECT_NE(Run({"tasks"}).out.find("up\twaiting\t0\t"), std::string::npos);
}

TEST_F(CliTest, AKilledDownloadResumesFromItsPartialFile) {
  const std::string original = RandomBytes(5 * 1000 * 1000);
  WriteWholeFile(File("big"), original);
  ASSERT_EQ(Run({"upload", File("big")}).status, 0);
  const std::string fileId = Listing().at("big");

  const pid_t downloading = Spawn({"download", fileId, File("copy")});
  KillWhen(downloading, [&] {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(File("copy.tmp"), missing);
    return !missing && size > 200000;
  });
  const std::uintmax_t partial = fs::file_size(File("copy.tmp"));
  EXPECT_LT(partial, original.size());

  const CliResult resumed = Run({"resume"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(ReadWholeFile(File("copy")) == original);
}

TEST_F(CliTest, AKilledUploadResumesFromTheServicesOffset) {
  const std::string original = RandomBytes(5 * 1000 * 1000);
  WriteWholeFile(File("big"), original);
  const pid_t uploading = Spawn({"upload", File("big")});
  KillWhen(uploading, [&] { return PostingThirdPieceOrLater(File("big")); });  // two pieces are in
  EXPECT_EQ(Listing().count("big"), 0u);

  const CliResult resumed = Run({"resume"});
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(Run({"tasks"}).out.find("up\tcompleted\t100\t" + File("big")), std::string::npos);
  const std::string fileId = Listing().at("big");
  ASSERT_EQ(Run({"download", fileId, File("back")}).status, 0);
  EXPECT_TRUE(ReadWholeFile(File("back")) == original);
}

}  // namespace
