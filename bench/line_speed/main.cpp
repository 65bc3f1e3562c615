// Transfers over modelled network lines: 100 Mbit/s with 0, 10 and 40 ms each way, through a
// proxy of our own (LineModel) in front of a local marlet-server. For each line: the engine's
// upload and download of a 64 MiB file, and one plain libcurl GET of the whole file (the check
// that the model is right: it should take about the line's own time). Prints each speed and the
// ratio line time / measured time. Then on loopback: the engine with growing and with pinned
// request sizes (the pinned ones are the earlier request pattern), and a download held to
// 2 MB/s with the speed the task shows.
#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "client/form_encoding.h"
#include "client/marlet_client.h"
#include "line_model.h"
#include "support/server_process.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer/task_manager_registration.h"
#include "transfer/task_worker_executer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr long long kFileBytes = 64LL * 1024 * 1024;
// 12.5 million bytes per second, so the 64 MiB file needs at least 5.37 s on the line.
constexpr double kLineBytesPerSecond = 100e6 / 8;
// In units of 1024 bytes, as LimitedDownload calculates: 20 MiB are 20,480 KB, which take 10.24 s
// at this limit.
constexpr int kLimitKBps = 2000;
constexpr long long kLimitedBytes = 20LL * 1024 * 1024;  // about 10 s at the limit

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits for one of the two final states; any other state keeps it waiting. The poll adds about 2
// ms at most to a measured time. A null task gives false at once.
bool RunToEnd(const std::shared_ptr<CTask>& task) {
    while (task && task->GetTaskState() != CTask::kStateCompleted && task->GetTaskState() != CTask::kStateDeleted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return task && task->GetTaskState() == CTask::kStateCompleted;
}

// A new name for the same bytes, so that the service takes each upload as a new file.
std::string Named(const fs::path& folder, const fs::path& source, const std::string& name) {
    // A hard link costs no copying of the 64 MiB. Creating it throws if the name exists, so each
    // name may be used only once per folder.
    const fs::path link = folder / name;
    fs::create_hard_link(source, link);
    return link.string();
}

// The file id is filled in only when an upload succeeded; otherwise it stays empty.
struct Timed {
    double seconds = 0;
    std::string fileId;  // of an upload
    bool ok = false;
};

Timed EngineUpload(const std::string& path) {
    // Taken before the task is created, so the time includes everything the engine does to set the
    // transfer up.
    const auto start = Clock::now();
    Json::Value result;
    const auto task = CTaskManager::GetInstance()->CreateNewUploadTask("1", path, "", result);
    Timed timed;
    timed.ok = RunToEnd(task);
    timed.seconds = Seconds(start);
    if (timed.ok) timed.fileId = task->GetFileId();
    return timed;
}

Timed EngineDownload(const std::string& fileId, const std::string& path) {
    const auto start = Clock::now();
    const auto task = CTaskManager::GetInstance()->CreateNewDownloadTask(fileId, path, false, nullptr, nullptr, false);
    Timed timed;
    // The size is looked up only after the task has completed, because file_size throws when the
    // file is not there.
    timed.ok = RunToEnd(task) && static_cast<long long>(fs::file_size(path)) == kFileBytes;
    timed.seconds = Seconds(start);
    return timed;
}

// Counts the bytes and drops them, so no disk work enters the time. It must return the full number
// it was given, as libcurl treats any other value as an error and ends the transfer.
size_t CountBytes(char*, size_t size, size_t count, void* total) {
    *static_cast<long long*>(total) += static_cast<long long>(size * count);
    return size * count;
}

// The whole file in one GET, with nothing around it.
Timed SingleGet(const std::string& baseUrl, const std::string& fileId) {
    Json::Value session(Json::objectValue);
    // Takes the session of the logged-in user, so the login must have happened before.
    MarletClient::GetFromUserSession(session);
    std::vector<std::string> lines = HeaderLines(session);
    lines.push_back("f_id:" + fileId);
    curl_slist* list = nullptr;
    // libcurl copies each string into the list. The list itself is only referred to by the handle,
    // so it is freed after the transfer.
    for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
    CURL* h = curl_easy_init();
    long long received = 0;
    const std::string url = baseUrl + "/fm/download?";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CountBytes);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &received);
    // Preparing the handle is not timed, but opening the connection is.
    const auto start = Clock::now();
    Timed timed;
    // An error answer from the server still gives CURLE_OK, so the number of bytes received is
    // checked as well.
    timed.ok = curl_easy_perform(h) == CURLE_OK && received == kFileBytes;
    timed.seconds = Seconds(start);
    curl_easy_cleanup(h);
    curl_slist_free_all(list);
    return timed;
}

std::uint16_t PortOf(const std::string& url) {
    const std::size_t colon = url.rfind(':');
    return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
}

// In millions of bytes per second, to compare with the line's 12.5: 64 MiB in 5.37 s give 12.5.
double MBps(long long bytes, double seconds) { return static_cast<double>(bytes) / 1e6 / seconds; }

// Only for transfers of the whole kFileBytes file, since the speed is worked out from that size.
// The ratio is cut to four characters, not rounded: 0.9589 prints as 0.95. A lineSeconds of 0
// means that no line is involved and prints a dash.
void Row(const char* what, const Timed& timed, double lineSeconds) {
    if (!timed.ok) {
        std::printf("| %-42s | failed |  |  |\n", what);
        return;
    }
    std::printf("| %-42s | %7.2f s | %7.2f MB/s | %s |\n", what, timed.seconds, MBps(kFileBytes, timed.seconds),
                lineSeconds > 0 ? std::to_string(lineSeconds / timed.seconds).substr(0, 4).c_str() : "-");
}

// Downloads kLimitedBytes held to kLimitKBps; prints the speed reached and the one shown.
bool LimitedDownload(const std::string& fileId, const fs::path& folder) {
    // Set before the task exists, so the limit holds from the first byte.
    CTaskManager::GetInstance()->ApplySpeedLimits(0, kLimitKBps);
    const auto start = Clock::now();
    const auto task = CTaskManager::GetInstance()->CreateNewDownloadTask(fileId, (folder / "limited.back").string(),
                                                                         false, nullptr, nullptr, false);
    std::vector<float> shown;
    while (task->GetTaskState() != CTask::kStateCompleted && task->GetTaskState() != CTask::kStateDeleted) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Read before the state is checked, so a speed is kept only if the task was still running
        // after the reading.
        const float speed = task->GetTrransfSpeed();
        // After the first window, and while the run lasts (a finished task shows no speed).
        if (Seconds(start) > 3 && task->GetTaskState() == CTask::kStateRunning) shown.push_back(speed);
    }
    const double seconds = Seconds(start);
    CTaskManager::GetInstance()->ApplySpeedLimits(0, 0);
    // An empty list also counts as failure, and the lines below need a first element.
    if (task->GetTaskState() != CTask::kStateCompleted || shown.empty()) return false;
    // 20,480 KB in 10.24 s come to exactly the limit of 2000, and the printed deviation is then 0
    // %.
    const double real = static_cast<double>(kLimitedBytes) / 1024 / seconds;
    float lowest = shown.front(), highest = shown.front();
    for (float speed : shown) lowest = std::min(lowest, speed), highest = std::max(highest, speed);
    std::printf(
        "\nLimit %d KB/s, %lld MiB download: %.2f s, %.0f KB/s (%+.1f %% of the limit); shown %.0f..%.0f KB/s\n",
        kLimitKBps, kLimitedBytes >> 20, seconds, real, (real / kLimitKBps - 1) * 100, lowest, highest);
    return true;
}

}  // namespace

int main() {
    // The process id in the name keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("marlet_line_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder / "service");
    int status = 0;
    {
        marlet::testing::ServerProcess server(folder / "service");
        // Comes before the first use of CTaskManager::GetInstance.
        RegisterTaskManager();
        MarletClient::Config.SetServerUrl(server.baseUrl());
        MarletClient::Config.SetTempFolder(folder.string());
        MarletClient::UserRegister("bench@example.com", "bench", "", nullptr, nullptr);
        MarletClient::UserLogin("bench@example.com", "bench", nullptr, nullptr);
        CTaskManager::GetInstance()->_Init((folder / "tasks.db").string());
        CTaskManager::GetInstance()->StartTaskMonitor();

        std::vector<char> bytes(static_cast<std::size_t>(kFileBytes));
        // The fixed seed gives the same bytes in each run, and random bytes leave nothing for
        // compression to gain.
        std::mt19937 random(7);
        for (char& byte : bytes) byte = static_cast<char>(random());
        const fs::path source = folder / "source.bin";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(source, std::ios::binary).write(bytes.data(), kFileBytes);
        std::ofstream(folder / "limited.bin", std::ios::binary).write(bytes.data(), kLimitedBytes);

        std::printf("\n64 MiB through a 100 Mbit/s line (%.2f s of line time); ratio = line time / time\n\n",
                    kFileBytes / kLineBytesPerSecond);
        std::printf("| %-42s | time | speed | ratio |\n|---|---|---|---|\n", "transfer");
        std::string fileId;
        for (const int delayMs : {0, 10, 40}) {
            // A new line for every delay, torn down at the end of the round together with its
            // connections. It always leads to the real server, whose own address is not changed by
            // the setting below.
            LineModel line(PortOf(server.baseUrl()), kLineBytesPerSecond, std::chrono::milliseconds(delayMs));
            const std::string url = "http://127.0.0.1:" + std::to_string(line.Port()) + "/nds/api";
            // From here on the engine's requests go through the line instead of straight to the
            // server.
            MarletClient::Config.SetServerUrl(url);
            const double lineSeconds = kFileBytes / kLineBytesPerSecond;
            const std::string tag = std::to_string(delayMs) + " ms";
            const Timed up = EngineUpload(Named(folder, source, "up" + std::to_string(delayMs)));
            Row(("engine upload, " + tag + " each way").c_str(), up, lineSeconds);
            // Keeps the id of the last good upload, so the downloads still have a file to fetch if
            // this upload failed.
            if (up.ok) fileId = up.fileId;
            const Timed down = EngineDownload(fileId, (folder / ("down" + std::to_string(delayMs))).string());
            Row(("engine download, " + tag + " each way").c_str(), down, lineSeconds);
            Row(("one GET, " + tag + " each way").c_str(), SingleGet(url, fileId), lineSeconds);
            // One failed engine transfer makes the exit status 1 for the whole run; the plain GET
            // only shows as failed in its row.
            status |= up.ok && down.ok ? 0 : 1;
        }

        // The last line is gone by now, so the client is pointed straight at the server again.
        MarletClient::Config.SetServerUrl(server.baseUrl());
        for (const bool pinned : {false, true}) {
            MarletClient::Config.SetPinRequestSizes(pinned);
            const std::string how = pinned ? "pinned sizes" : "growing sizes";
            // The name contains the variant, so the second round does not meet the link of the
            // first.
            const Timed up = EngineUpload(Named(folder, source, "loop_" + how));
            Row(("engine upload, loopback, " + how).c_str(), up, 0);
            const Timed down = EngineDownload(up.fileId, (folder / ("loop_back_" + how)).string());
            // With 0 for the line time the ratio column stays a dash, as loopback has no rate to
            // compare with.
            Row(("engine download, loopback, " + how).c_str(), down, 0);
            status |= up.ok && down.ok ? 0 : 1;
        }
        // Back to growing sizes, so the limited download runs with the same setting as the
        // transfers through the lines.
        MarletClient::Config.SetPinRequestSizes(false);

        const Timed limitedUp = EngineUpload((folder / "limited.bin").string());
        // The download is not tried when the upload failed, as there would be no id to ask for.
        if (!limitedUp.ok || !LimitedDownload(limitedUp.fileId, folder)) {
            std::printf("the limited download failed\n");
            status = 1;
        }
        MarletClient::UserLogout(nullptr, nullptr);
        // Lets the workers finish while the server is still there to answer them.
        CTaskWorkerExecuter::WaitForWorkers();
        // The server's data is deleted just below, so it needs no orderly end.
        server.stop(SIGKILL);
    }
    // Stands after the inner block, so the server object and its process no longer use the folder.
    fs::remove_all(folder);
    return status;
}
