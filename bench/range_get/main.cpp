// Rate of sequential 1 KB Range GETs over one kept-alive connection: marlet-server against
// nginx serving the same file. Prints both rates and their ratio.

#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/clock.h"
#include "server/items.h"
#include "server/server.h"
#include "server/sessions.h"
#include "server/users.h"

using namespace marlet::server;
namespace fs = std::filesystem;

namespace {
constexpr int kRequests = 5000;
constexpr int kRounds = 3;
constexpr size_t kFileBytes = 4 * 1024 * 1024;
constexpr const char* kNginx = "/usr/sbin/nginx";

// Takes the whole chunk and returns its full size, because libcurl treats a smaller count as a
// write error and aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Requests per second for kRequests sequential ranges; -1 when a reply was not the exact range.
double measure(const std::string& url, const std::vector<std::string>& headers) {
    // One easy handle serves the whole loop, so libcurl can keep its connection open between
    // requests instead of reconnecting for each range.
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Keeps libcurl from using signals for timeouts, which suits a process whose other thread is
    // running the server.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    bool exact = true;
    // The clock starts before the first request, so opening the connection counts towards the
    // rate.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests && exact; ++i) {
        // Offsets advance by 1024 and wrap before the end of the file. The modulus is 4194304 -
        // 1024 = 4193280, so request 4094 asks for 4192256-4193279 and request 4095 starts again
        // at 0. Every range therefore lies inside the file and is exactly 1024 bytes long.
        size_t first = (static_cast<size_t>(i) * 1024) % (kFileBytes - 1024);
        std::string range = std::to_string(first) + "-" + std::to_string(first + 1023);
        // collect only appends, so without this the size check below would fail from the second
        // reply on.
        body.clear();
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        long status = 0;
        // The order matters: the status is read only after a successful transfer, and getinfo
        // fills it before the comparison. Requiring 206 rejects a reply that ignored the range,
        // and the first mismatch ends the loop.
        exact = curl_easy_perform(curl) == CURLE_OK && body.size() == 1024 &&
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 206;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return exact ? kRequests / seconds : -1;
}

// Binds a loopback socket to port 0 so that the kernel picks an unused port, reads the choice back
// with getsockname, and closes the socket so that another process can listen there.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Starts nginx serving `root` on a free port; returns its pid and port.
std::pair<pid_t, int> startNginx(const fs::path& work, const fs::path& root) {
    int port = freePort();
    fs::create_directories(work / "logs");
    // The temporary stream is destroyed at the end of this statement, so the configuration is
    // flushed and closed before the fork. keepalive_requests is far above kRequests, which keeps
    // nginx from closing the connection in the middle of a measurement.
    std::ofstream(work / "nginx.conf") << "worker_processes 1;\nerror_log " << (work / "logs/error.log").string()
                                       << ";\npid " << (work / "nginx.pid").string()
                                       << ";\nevents { worker_connections 64; }\nhttp {\n access_log off;\n"
                                       << " keepalive_requests 1000000;\n client_body_temp_path " << work.string()
                                       << ";\n server { listen 127.0.0.1:" << port << "; root " << root.string()
                                       << "; }\n}\n";
    // "daemon off" keeps nginx in the foreground under the forked pid, so the signal and the
    // waitpid at the end of main reach that same process. If exec fails, the child leaves with 127
    // and never returns into the benchmark's own code.
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string prefix = work.string() + "/", conf = (work / "nginx.conf").string();
        ::execl(kNginx, kNginx, "-p", prefix.c_str(), "-c", conf.c_str(), "-g", "daemon off;", nullptr);
        ::_exit(127);
    }
    // Gives nginx half a second to begin listening before the first request.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return {pid, port};
}
}  // namespace

int main() {
    ::setenv("MARLET_SERVER_FAST_HASH", "1", 1);
    // Done while the process has not yet started the serving thread, because libcurl's global
    // initialisation is not guaranteed to be thread-safe.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The pid in the name keeps simultaneous runs out of each other's files.
    fs::path work = fs::temp_directory_path() / ("marlet-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);

    StoreSettings settings;
    settings.dataDir = work / "data";
    settings.fastPasswordHash = true;
    MarletServer server(settings);
    Context& ctx = server.context();
    std::int64_t userId = 0, fileId = 0;
    std::string token, blob;
    {
        // Held for the whole set-up of user, session and item, and released at the closing brace
        // before the server starts running.
        std::lock_guard lock(ctx.dbMutex());
        // The password hash is a placeholder: the session is opened directly below, so no login
        // ever checks it.
        userId = insertUser(ctx.db(), "bench@marlet.local", "unused", kDefaultQuotaBytes).value();
        token = openSession(ctx.db(), userId);
        std::string contents(kFileBytes, 'b');
        blob = ctx.blobs().storeBytes(contents).value();
        Item item;
        item.ownerId = userId;
        item.parentId = kTopId;
        item.name = "bench.bin";
        item.size = static_cast<std::int64_t>(kFileBytes);
        // Ties the item to the stored bytes; the same blob name later serves as the file name
        // under nginx's root.
        item.blob = blob;
        item.created = item.modified = nowSeconds();
        fileId = insertItem(ctx.db(), item);
    }
    // Port 0 asks for any free port. The returned number goes into the URL, so binding has to come
    // before the URL is built.
    int port = server.bind("127.0.0.1", 0);
    std::thread serving([&server] { server.run(); });
    const std::string marletUrl = "http://127.0.0.1:" + std::to_string(port) + "/nds/api/fm/download?";
    // The query string stays empty; the file, the user and the session token all travel as header
    // lines.
    const std::vector<std::string> marletHeaders = {"client_tag:1",
                                                    "f_id:" + std::to_string(fileId),
                                                    "usr_id:" + std::to_string(userId),
                                                    "usr_name:bench@marlet.local",
                                                    "usr_token:" + token,
                                                    "User-Agent: marlet client/1.0"};

    bool haveNginx = fs::exists(kNginx);
    // Stays -1 without nginx. The check before the kill matters, since kill with pid -1 would
    // signal every process the user may signal.
    pid_t nginxPid = -1;
    std::string nginxUrl;
    if (haveNginx) {
        // The same bytes, readable by nginx's unprivileged workers.
        fs::path root = work / "nginx" / "root";
        fs::create_directories(root);
        fs::copy_file(ctx.blobs().blobPath(blob), root / blob);
        fs::permissions(root / blob, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        auto [pid, nginxPort] = startNginx(work / "nginx", root);
        nginxPid = pid;
        nginxUrl = "http://127.0.0.1:" + std::to_string(nginxPort) + "/" + blob;
    }
    // Interleaved rounds, best of each: a shared machine's load then hurts both alike.
    double marlet = 0, nginx = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A failed measurement returns -1 and cannot beat the starting 0, so a server keeps 0 only
        // if all its rounds failed.
        marlet = std::max(marlet, measure(marletUrl, marletHeaders));
        if (haveNginx) nginx = std::max(nginx, measure(nginxUrl, {}));
    }
    // The stop has to come first, because join waits for run to return.
    server.stop();
    serving.join();
    if (nginxPid > 0) {
        ::kill(nginxPid, SIGTERM);
        ::waitpid(nginxPid, nullptr, 0);
    }
    std::printf("marlet-server: %.0f requests/s (best of %d rounds of %d sequential 1 KB Range GETs, one connection)\n",
                marlet, kRounds, kRequests);
    if (!haveNginx) {
        std::printf(
            "nginx: not installed (%s missing); install it with `apt-get install nginx-light` (or nginx) "
            "to compare.\n",
            kNginx);
    } else {
        std::printf("nginx:         %.0f requests/s\n", nginx);
        // Printed only when both servers have a valid rate, which also rules out a division by
        // zero.
        if (nginx > 0 && marlet > 0) std::printf("ratio marlet/nginx: %.2f (goal >= 0.5)\n", marlet / nginx);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    curl_global_cleanup();
    // Only marlet-server's result decides the exit code; a missing or failing nginx does not make
    // the run fail.
    return marlet > 0 ? 0 : 1;
}
