// Moves a 32 MiB file up and down through the transfer engine and through a minimal libcurl
// loop of the same requests against a local marlet-server, and prints both speeds; then measures
// the peak resident memory of uploading a 1 GiB sparse file through the engine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "client/form_encoding.h"
#include "client/marlet_client.h"
#include "minimal_loop.h"
#include "support/server_process.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer/task_manager_registration.h"
#include "transfer/task_worker_executer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr long long kBenchBytes = 32LL * 1024 * 1024;
constexpr long long kSparseBytes = 1024LL * 1024 * 1024;

// Used by both the benchmark and its child process, which sign in to the same account. The server
// address is set before the first request, and the result of the registration is not examined.
void SignIn(const std::string& url, const fs::path& folder) {
    RegisterTaskManager();
    MarletClient::Config.SetServerUrl(url);
    MarletClient::Config.SetTempFolder(folder.string());
    MarletClient::UserRegister("bench@example.com", "bench", "", nullptr, nullptr);
    MarletClient::UserLogin("bench@example.com", "bench", nullptr, nullptr);
    // The pid in the database name gives the parent and the child separate task lists, although
    // they share the folder.
    CTaskManager::GetInstance()->_Init((folder / ("tasks" + std::to_string(::getpid()) + ".db")).string());
    CTaskManager::GetInstance()->StartTaskMonitor();
}

void SignOut() {
    MarletClient::UserLogout(nullptr, nullptr);
    CTaskWorkerExecuter::WaitForWorkers();
}

// Polls the task every 2 ms until it is completed or deleted. A null task returns false at once,
// and a deleted one counts as a failure. The polling can add about 2 ms to a measured time.
bool RunToEnd(const std::shared_ptr<CTask>& task) {
    while (task && task->GetTaskState() != CTask::kStateCompleted && task->GetTaskState() != CTask::kStateDeleted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return task && task->GetTaskState() == CTask::kStateCompleted;
}

// Returns the finished task rather than a flag, so that the caller can read the new file's id from
// it; null means that the upload did not complete.
std::shared_ptr<CTask> EngineUpload(const std::string& path) {
    Json::Value result;
    auto task = CTaskManager::GetInstance()->CreateNewUploadTask("1", path, "", result);
    return RunToEnd(task) ? task : nullptr;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Uses decimal megabytes: 32 MiB is 33.55 MB, so a transfer of 0.5 s gives about 67.1 MB/s.
double MBps(double seconds) { return kBenchBytes / 1e6 / seconds; }

// Passing both end iterators makes files of different length compare unequal, even when one is a
// prefix of the other.
bool SameFiles(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {});
}

// Child mode: uploads the sparse file and exits; the parent reads its peak memory.
int UploadSparse(const std::string& url, const fs::path& folder) {
    SignIn(url, folder);
    const bool done = EngineUpload((folder / "sparse.bin").string()) != nullptr;
    SignOut();
    return done ? 0 : 1;
}

// Runs this same program again in child mode and takes the peak from wait4, which reports the
// usage of that one child. ru_maxrss is in kilobytes on Linux.
long PeakKilobytesOfSparseUpload(const char* self, const std::string& url, const fs::path& folder) {
    std::ofstream(folder / "sparse.bin").close();
    // Growing the empty file leaves a hole that reads as zeros, so 1 GiB can be uploaded without
    // writing 1 GiB to disk first.
    fs::resize_file(folder / "sparse.bin", kSparseBytes);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self, self, "--sparse-upload", url.c_str(), folder.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // A failed upload (1), a failed exec (127) and death by a signal all become -1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the set-up below: the child works in the parent's folder and against the
    // parent's server, and must not create or remove either.
    if (argc == 4 && std::string(argv[1]) == "--sparse-upload") return UploadSparse(argv[2], argv[3]);

    const fs::path folder = fs::temp_directory_path() / ("marlet_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "service");
    int status = 0;
    {
        // Lives in an inner scope so that the server object is destroyed before its folder is
        // removed.
        marlet::testing::ServerProcess server(folder / "service");
        SignIn(server.baseUrl(), folder);
        std::vector<char> bytes(static_cast<std::size_t>(kBenchBytes));
        // The fixed seed produces the same bytes in every run, which keeps runs comparable.
        std::mt19937 random(7);
        for (char& byte : bytes) byte = static_cast<char>(random());
        // Both files get identical contents, and each temporary stream is closed at the end of its
        // statement, so the data is written out before any timing starts.
        std::ofstream(folder / "engine.bin", std::ios::binary).write(bytes.data(), kBenchBytes);
        std::ofstream(folder / "minimal.bin", std::ios::binary).write(bytes.data(), kBenchBytes);

        auto start = Clock::now();
        const std::shared_ptr<CTask> uploaded = EngineUpload((folder / "engine.bin").string());
        const double engineUp = Seconds(start);
        start = Clock::now();
        // After a failed upload the id "0" lets the run carry on; the failure is reported by the
        // combined check further down.
        auto download = CTaskManager::GetInstance()->CreateNewDownloadTask(
            uploaded ? uploaded->GetFileId() : "0", (folder / "engine.back").string(), false, nullptr, nullptr, false);
        const bool engineDownloaded = RunToEnd(download);
        const double engineDown = Seconds(start);

        Json::Value session(Json::objectValue);
        // Reads the session of the signed-in user so that the minimal loop sends its requests
        // under the same login. It has to happen before SignOut.
        MarletClient::GetFromUserSession(session);
        const std::vector<std::string> lines = HeaderLines(session);
        // The time includes the MD5 pass that MinimalUpload makes over the file before its first
        // request.
        start = Clock::now();
        const std::string minimalId =
            MinimalUpload(server.baseUrl(), lines, (folder / "minimal.bin").string(), "minimal.bin");
        const double minimalUp = Seconds(start);
        start = Clock::now();
        const bool minimalDownloaded =
            MinimalDownload(server.baseUrl(), lines, minimalId, kBenchBytes, (folder / "minimal.back").string());
        const double minimalDown = Seconds(start);

        // The file comparisons come last, so they run only when all four transfers reported
        // success.
        if (!uploaded || !engineDownloaded || minimalId.empty() || !minimalDownloaded ||
            !SameFiles(folder / "engine.bin", folder / "engine.back") ||
            !SameFiles(folder / "minimal.bin", folder / "minimal.back")) {
            std::printf("a transfer failed or came back different\n");
            status = 1;
        }
        // The ratio compares speeds, so the times are swapped: 2 s for the engine against 1 s for
        // the minimal loop gives 0.50, meaning half as fast.
        std::printf("\n32 MiB upload:   engine %6.2f MB/s, minimal loop %6.2f MB/s, engine/minimal %.2f\n",
                    MBps(engineUp), MBps(minimalUp), minimalUp / engineUp);
        std::printf("32 MiB download: engine %6.2f MB/s, minimal loop %6.2f MB/s, engine/minimal %.2f\n",
                    MBps(engineDown), MBps(minimalDown), minimalDown / engineDown);
        SignOut();

        // Needs the server still running, and follows SignOut because the child signs in for
        // itself.
        const long peak = PeakKilobytesOfSparseUpload(argv[0], server.baseUrl(), folder);
        if (peak < 0) {
            std::printf("1 GiB sparse upload failed\n");
            status = 1;
        } else {
            std::printf("1 GiB sparse upload: peak resident memory %.1f MiB\n", peak / 1024.0);
        }
        server.stop(SIGKILL);
    }
    fs::remove_all(folder);
    return status;
}
