// Attacks of hostile clients on a live marlet-server with full password hashing: for each, the
// peak memory the server gains (VmHWM above its size before) and the latency an ordinary
// caller sees meanwhile. Figures to compare against: the unguarded server reached 538 MB for
// a chunked body, 1.26 GB for a login flood and about 1 GB for thumbnails, and stalled
// ordinary calls for 10 s under slow headers.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service_client.h"
#include "support/process_memory.h"
#include "support/raw_connection.h"
#include "support/server_process.h"
#include "test_pictures.h"

using namespace marlet::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Signed 64-bit, to match the byte counters it is compared with; 300 * kMiB is 314,572,800.
constexpr std::int64_t kMiB = 1024 * 1024;

// A reply without a code gives -1, so it counts as a failure and is never mistaken for the success
// code 0.
int codeOf(const Json::Value& reply) { return reply.get("code", -1).asInt(); }

// Asks an ordinary question every 20 ms and keeps how long each answer took.
class LatencyProbe {
public:
    // Copies the address into the thread, because the caller's string need not live as long as the
    // probe.
    explicit LatencyProbe(const std::string& url)
        : thread_([this, url] {
              ServiceClient client(url);
              while (!stop_) {
                  auto start = Clock::now();
                  bool ok = codeOf(client.call("/usr/exist", {{"usr_name", "nobody@x.cc"}})) == 0;
                  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                  {
                      // The lock covers only the store, not the call, so between() never has to
                      // wait for a slow answer.
                      std::lock_guard lock(mutex_);
                      samples_.push_back({start, ms, ok});
                  }
                  std::this_thread::sleep_for(20ms);
              }
          }) {}
    // Joining waits for the call under way and the pause after it, so the members stay alive until
    // the thread has finished with them.
    ~LatencyProbe() {
        stop_ = true;
        thread_.join();
    }

    struct Summary {
        size_t calls = 0;
        size_t failures = 0;
        double medianMs = 0;
        double maxMs = 0;
    };
    // Picks samples by the moment the call started: one that began before the window is left out
    // even if its answer came inside it. Failed calls count in the latencies as well as in
    // failures.
    Summary between(Clock::time_point from, Clock::time_point to) {
        std::vector<double> times;
        Summary summary;
        std::lock_guard lock(mutex_);
        for (const auto& s : samples_) {
            if (s.start < from || s.start > to) continue;
            times.push_back(s.ms);
            if (!s.ok) ++summary.failures;
        }
        summary.calls = times.size();
        // With no samples the summary stays all zero; the median and maximum below need at least
        // one element.
        if (times.empty()) return summary;
        std::sort(times.begin(), times.end());
        // For an even count this is the upper of the two middle values: with 4 samples it is the
        // third smallest.
        summary.medianMs = times[times.size() / 2];
        summary.maxMs = times.back();
        return summary;
    }

private:
    struct Sample {
        Clock::time_point start;
        double ms;
        bool ok;
    };
    // Atomic because the destructor sets it while the probe's thread reads it.
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::vector<Sample> samples_;
    // Declared last, so that the flag, the mutex and the samples are constructed before the thread
    // starts using them.
    std::thread thread_;
};

struct Attack {
    const char* name;
    std::function<std::string()> run;  // returns what the attacker got
    bool repeated = true;              // run again and again for kAttackWindow, so that the probe sees it
};
// Checked before each further round, so the last round may run past it, and an attack that takes
// longer than this by itself gets one round.
constexpr auto kAttackWindow = 2s;

// Runs one(0) to one(count - 1) at the same time and folds equal results together: "HTTP 200",
// "HTTP 404", "HTTP 200" become "2x HTTP 200, 1x HTTP 404".
std::string runParallel(int count, const std::function<std::string(int)>& one) {
    // Sized in full beforehand, so each thread writes to its own element without a lock and
    // nothing moves under it.
    std::vector<std::string> results(static_cast<size_t>(count));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; the rest can be
    // captured by reference since all threads are joined before this function returns.
    for (int i = 0; i < count; ++i) threads.emplace_back([&, i] { results[static_cast<size_t>(i)] = one(i); });
    for (auto& t : threads) t.join();
    // Sorting puts equal results next to each other, which the counting loop below relies on.
    std::sort(results.begin(), results.end());
    std::string summary;
    for (size_t i = 0; i < results.size();) {
        size_t j = i;
        while (j < results.size() && results[j] == results[i]) ++j;
        summary += (summary.empty() ? "" : ", ") + std::to_string(j - i) + "x " + results[i];
        i = j;
    }
    return summary;
}

}  // namespace

int main() {
    TempDir dir;
    ServerProcess server(dir.path(), {}, ServerProcess::kDefaultProgram, true);
    const std::string& url = server.baseUrl();

    std::string owner = uniqueAccount("owner");
    ServiceClient user(url);
    user.signUpAndLogIn(owner, "right-password");
    std::printf("preparing: uploading a 64 MB non-picture and a 16-bit 7000x7000 PNG ...\n");
    // Both files are uploaded once, before any measuring, so the cost of receiving them appears in
    // no row.
    std::int64_t fakePicture = user.upload(1, "fake.png", patternBytes(64 * kMiB));
    // 49 million pixels: even at one byte per pixel the unpacked picture would take about 47 MiB,
    // however small the file is.
    std::int64_t bomb = user.upload(1, "bomb.png", uniformPng(7000, 7000, 16));
    // Each of the 8 threads has a client of its own but shares the session of the one logged-in
    // user.
    auto thumbnails = [&](std::int64_t file) {
        return runParallel(8, [&](int) {
            ServiceClient client(url);
            client.useSession(user.userId(), user.token());
            return "HTTP " + std::to_string(client.thumbnail(file).status);
        });
    };

    const Attack attacks[] = {
        {"none (baseline)",
         [] {
             // As long as kAttackWindow, so the first run alone fills the window and the baseline
             // shows one round.
             std::this_thread::sleep_for(2s);
             return std::string("-");
         }},
        {"cursor=9223372036854775797 on 4 listings",
         [&] {
             std::string codes;
             // The cursor is 10 below the largest signed 64-bit value, so adding the offset of 500
             // to it would pass the end of the range. All four paths get the same set of
             // parameters.
             for (const char* path : {"/fm/trash", "/friendships/groups", "/share", "/photo/tag/tag_files"}) {
                 Json::Value reply = user.call(
                     path, {{"cursor", "9223372036854775797"}, {"f_id", "1"}, {"offset", "500"}, {"t_id[]", "-1"}});
                 codes += "code " + std::to_string(codeOf(reply)) + " ";
             }
             return codes;
         }},
        {"300 MB chunked POST to /advice",
         [&] {
             RawConnection attack(url);
             // The blank line ends the headers, so what follows is body, and with chunked encoding
             // its total size is never announced.
             attack.send("POST /nds/api/advice HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
             // The chunk size is hexadecimal: 10000 means 65,536 bytes of data. With the size line
             // and the closing line break a piece is 65,545 bytes, and it is the whole piece that
             // sent counts.
             std::string piece = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
             std::int64_t sent = 0;
             while (sent < 300 * kMiB && attack.send(piece)) sent += static_cast<std::int64_t>(piece.size());
             std::string reply = attack.receive(1s);
             // Keeps only the status line. Without a line break find returns npos, and the whole
             // reply is taken.
             return reply.substr(0, reply.find('\r')) + ", stopped after " + std::to_string(sent / kMiB) + " MB";
         }},
        {"70 sockets, a header line every 0.7 s, 12 s",
         [&] {
             std::vector<std::unique_ptr<RawConnection>> sockets;
             for (int i = 0; i < 70; ++i) {
                 sockets.push_back(std::make_unique<RawConnection>(url, "127.0.0.2"));
                 // Only the request line goes out. The blank line that ends the headers is never
                 // sent, so the request stays incomplete for as long as the socket is open.
                 sockets.back()->send("POST /nds/api/usr/exist HTTP/1.1\r\n");
             }
             auto start = Clock::now();
             // Seconds from the start until the socket was found closed; -1 means it is still
             // open.
             std::vector<double> closedAt(70, -1);
             while (Clock::now() - start < 12s) {
                 for (size_t i = 0; i < sockets.size(); ++i) {
                     if (closedAt[i] >= 0) continue;
                     // A failed send counts as closed too, as the close may come between the two
                     // checks.
                     if (sockets[i]->closedWithin(1ms) || !sockets[i]->send("X-Slow: 1\r\n"))
                         closedAt[i] = std::chrono::duration<double>(Clock::now() - start).count();
                 }
                 std::this_thread::sleep_for(700ms);
             }
             // The first two passes come well before 1.5 s, so a socket refused on arrival is
             // found by then. The test for t >= 0 keeps the open ones, marked -1, out of this
             // count.
             auto early = std::count_if(closedAt.begin(), closedAt.end(), [](double t) { return t >= 0 && t < 1.5; });
             auto late = std::count_if(closedAt.begin(), closedAt.end(), [](double t) { return t >= 1.5; });
             return std::to_string(early) + " closed at once, " + std::to_string(late) + " at the deadline, " +
                    std::to_string(70 - early - late) + " still open";
         },
         false},
        {"24 parallel wrong-password logins",
         [&] {
             // All 24 use the account that really exists, each with another password, from wrong-0
             // to wrong-23.
             return runParallel(24, [&](int i) {
                 ServiceClient client(url);
                 return "code " + std::to_string(codeOf(client.login(owner, "wrong-" + std::to_string(i))));
             });
         },
         false},
        {"8 thumbnails of a 64 MB non-picture .png", [&] { return thumbnails(fakePicture); }},
        {"8 thumbnails of a 16-bit 7000x7000 PNG", [&] { return thumbnails(bomb); }},
        {"names %FF%FE and a + 80,000 continuation bytes",
         [&] {
             std::string codes;
             // Neither name is valid UTF-8: the bytes FF and FE never occur in it, and 80 may only
             // follow a lead byte, which the letter a is not.
             for (const std::string& name : {std::string("\xFF\xFE"), "a" + std::string(80000, '\x80')})
                 codes +=
                     "code " + std::to_string(codeOf(user.call("/fm/mkdir", {{"f_name", name}, {"f_pid", "1"}}))) + " ";
             return codes;
         }},
    };

    // Started after the uploads, so they do not disturb its figures, and declared after the
    // server, so it is stopped and joined before the server goes away.
    LatencyProbe probe(url);
    std::this_thread::sleep_for(500ms);
    std::printf("%-48s %6s %10s %9s %9s %7s  %s\n", "attack", "rounds", "peak +MB", "median ms", "max ms", "failed",
                "attacker got (first round)");
    for (const auto& attack : attacks) {
        // Lowers the recorded peak first; otherwise a row after a more expensive attack would show
        // no growth of its own.
        resetPeakMemory(server.pid());
        std::int64_t before = peakMemoryBytes(server.pid());
        auto from = Clock::now();
        // Only this first outcome is printed; the later rounds just keep the load up.
        std::string outcome = attack.run();
        int rounds = 1;
        for (; attack.repeated && Clock::now() - from < kAttackWindow; ++rounds) attack.run();
        auto to = Clock::now();
        // Read after the last round, so it covers the highest point of all rounds together.
        std::int64_t growth = peakMemoryBytes(server.pid()) - before;
        auto seen = probe.between(from, to);
        std::printf("%-48s %6d %10.1f %9.1f %9.1f %3zu/%-3zu %s\n", attack.name, rounds, double(growth) / kMiB,
                    seen.medianMs, seen.maxMs, seen.failures, seen.calls, outcome.c_str());
        // Shows each row as soon as it is ready, even when the output goes to a pipe or a file.
        std::fflush(stdout);
    }
    return 0;
}
