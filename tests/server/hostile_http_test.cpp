// Hostile connections: bodies without a bounded length, headers that never end, and more
// connections than one address may hold. Each meets a refusal or a bounded cost, and the server
// keeps answering others throughout.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "own_server.h"
#include "server_fixture.h"
#include "support/raw_connection.h"

namespace marlet::testing {
namespace {

using namespace std::chrono_literals;

// Requests are written as raw bytes here, because an ordinary client would not send bodies without
// end or headers that never finish. While a test misbehaves on its raw connections, a background
// thread keeps asking a normal question and counts wrong answers. Each test stops that thread
// before it reads the counts, then requires at least one call and no failure. The body test also
// measures memory, and the header test uses several loopback addresses to tell callers apart.
std::string postHead(const std::string& path, const std::string& extraHeaders) {
    return "POST /nds/api" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// Keeps asking an ordinary question until told to stop; counts the answers that are not right.
class OrdinaryCaller {
public:
    explicit OrdinaryCaller(const std::string& url)
        : thread_([this, url] {
              ServiceClient client(url);
              while (!stop_) {
                  ++calls_;
                  if (codeOf(client.call("/usr/exist", {{"usr_name", "nobody@x.cc"}})) != 0) ++failures_;
                  std::this_thread::sleep_for(50ms);
              }
          }) {}
    ~OrdinaryCaller() { finish(); }
    // May run twice, once from the test and once from the destructor; joinable() makes the second
    // run harmless. After it returns, the counts are final.
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int calls() const { return calls_; }
    int failures() const { return failures_; }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<int> calls_ = 0;
    std::atomic<int> failures_ = 0;
    // Must stay the last member. Members are initialised in the order of their declaration, and
    // the thread uses the flag and the counters as soon as it starts.
    std::thread thread_;
};

TEST(HostileBodyTest, UnboundedBodiesAreRefusedBeforeTheyAreRead) {
    OwnServer server;
    constexpr size_t kAttackBytes = 300 * kMiB;
    const std::string chunk(64 * 1024, 'a');
    char chunkSize[32];
    // A chunk starts with its size in hex: 65536 bytes give "10000" and a line end. No chunk of
    // size zero is ever sent, so the body never ends.
    std::snprintf(chunkSize, sizeof chunkSize, "%zx\r\n", chunk.size());
    const std::string chunkedPiece = chunkSize + chunk + "\r\n";
    struct Case {
        const char* what;
        std::string head;
        std::string piece;  // sent over and over, up to kAttackBytes
        const char* answer;
    };
    // Most rows give no usable length or hide the real one, and get 400. The announced 300 MiB is
    // well formed but above the request limit, hence 413.
    const Case cases[] = {
        {"300 MB chunked body", postHead("/advice", "Transfer-Encoding: chunked\r\n"), chunkedPiece, "400"},
        {"300 MB announced length", postHead("/advice", "Content-Length: " + std::to_string(kAttackBytes) + "\r\n"),
         chunk, "413"},
        {"no length, body until the connection ends", postHead("/advice", ""), chunk, "400"},
        {"compressed body", postHead("/advice", "Content-Encoding: gzip\r\nContent-Length: 1000000\r\n"), chunk, "400"},
        {"endless header line", "POST /nds/api/advice HTTP/1.1\r\nX-Filler: ", chunk, "400"},
    };
    OrdinaryCaller other(server.url());
    for (const auto& c : cases) {
        RawConnection attack(server.url());
        ASSERT_TRUE(attack.connected());
        size_t sent = 0;
        std::int64_t growth = server.peakGrowthDuring([&] {
            // A failed send means that the connection is gone, which is the expected way out of
            // this block. Only whole pieces that were sent are counted.
            if (!attack.send(c.head)) return;
            while (sent < kAttackBytes && attack.send(c.piece)) sent += c.piece.size();
        });
        std::string reply = attack.receive(1s);
        // The ceiling is well above zero because socket buffers take in data that the server never
        // reads.
        EXPECT_LT(sent, 32 * kMiB) << c.what << ": the server kept reading";
        EXPECT_LT(growth, 128 * kMiB) << c.what;
        // "HTTP/1.1 " has 9 characters and the status 3, so the first 12 hold both.
        EXPECT_EQ(reply.substr(0, 12), std::string("HTTP/1.1 ") + c.answer) << c.what;
    }
    other.finish();
    EXPECT_GT(other.calls(), 0);
    EXPECT_EQ(other.failures(), 0);

    // A body within the limits is still served, on a connection that stays usable.
    RawConnection plain(server.url());
    std::string body = "content=hello";
    ASSERT_TRUE(plain.send(postHead("/advice", "Content-Length: " + std::to_string(body.size()) + "\r\n") + body));
    EXPECT_NE(plain.receive(500ms).find("\"code\":0"), std::string::npos);
}

TEST(HostileHeaderTest, SlowHeadersEndAtTheDeadlineAndOneAddressHoldsOnlyItsShare) {
    OwnServer server({"--header-deadline", "4", "--connections-per-address", "8"});
    const std::string requestLine = "POST /nds/api/usr/exist HTTP/1.1\r\n";
    OrdinaryCaller other(server.url());
    auto connectFromAttacker = [&] {
        auto c = std::make_unique<RawConnection>(server.url(), "127.0.0.2");
        EXPECT_TRUE(c->connected());
        c->send(requestLine);
        return c;
    };

    // One address holds at most its share; a connection beyond it ends at once.
    std::vector<std::unique_ptr<RawConnection>> attack;
    for (int i = 0; i < 8; ++i) attack.push_back(connectFromAttacker());
    std::this_thread::sleep_for(500ms);
    auto extra = connectFromAttacker();
    EXPECT_TRUE(extra->closedWithin(2s)) << "a connection beyond the address's share";
    // Half a second of sleep and at most 2 seconds of waiting stay below the 4-second deadline, so
    // a connection closed here would have been ended too early.
    for (auto& held : attack) EXPECT_FALSE(held->closedWithin(1ms)) << "a connection within the share, early";
    RawConnection fromElsewhere(server.url(), "127.0.0.3");
    EXPECT_TRUE(fromElsewhere.send(requestLine + "Content-Length: 0\r\n\r\n"));
    EXPECT_NE(fromElsewhere.receive(1s).find("HTTP/1.1 200"), std::string::npos) << "another address is served";

    // However steadily header lines trickle in, every connection ends by the deadline.
    constexpr int kSockets = 70;
    while (attack.size() < kSockets) attack.push_back(connectFromAttacker());
    auto start = std::chrono::steady_clock::now();
    std::vector<bool> closed(kSockets, false);
    // The 20 seconds only keep the test from hanging; the deadline of 4 seconds should end the
    // loop long before.
    while (std::count(closed.begin(), closed.end(), false) > 0 && std::chrono::steady_clock::now() - start < 20s) {
        for (int i = 0; i < kSockets; ++i) {
            // A connection counts as ended when its close is seen or a send fails. Otherwise one
            // more header line goes out, so it is never idle for long and only a deadline on the
            // whole header can end it.
            if (!closed[i]) closed[i] = attack[i]->closedWithin(1ms) || !attack[i]->send("X-Slow: 1\r\n");
        }
        std::this_thread::sleep_for(700ms);
    }
    other.finish();
    EXPECT_EQ(std::count(closed.begin(), closed.end(), true), kSockets);
    EXPECT_GT(other.calls(), 0);
    EXPECT_EQ(other.failures(), 0);
}

}  // namespace
}  // namespace marlet::testing
