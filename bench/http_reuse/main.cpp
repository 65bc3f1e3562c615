// Sequential JSON posts to an in-process loopback server, over HTTP and HTTPS, each with and
// without connection reuse. Rounds alternate between the two modes so that load from other
// programs affects both alike; the median round is printed with the ratio reuse / new.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "client/json_http_client.h"
#include "support/loopback_server.h"
#include "support/tls_files.h"

namespace {

using PostOnce = std::function<void(CJsonHttpClient&)>;

// Posts one after another, each waiting for its answer, so the rate is the inverse of the mean
// time per post: 300 posts in 0.1 s give 3000.
double RequestsPerSecond(CJsonHttpClient& client, const PostOnce& post, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) post(client);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return count / elapsed.count();
}

// Takes a copy, because sorting would otherwise reorder the caller's rounds. Needs at least one
// value; with the 9 rounds used here index 4 is the true middle.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both modes run on the same client and the same post, so only the reuse setting differs between
// the two columns.
void Compare(CJsonHttpClient& client, const char* name, const PostOnce& post, int count, int rounds) {
    // Its result is dropped, so the first-time costs do not weigh on the first round.
    RequestsPerSecond(client, post, 20);  // warm-up
    std::vector<double> reused, fresh;
    for (int round = 0; round < rounds; ++round) {
        client.SetConnectionReuse(true);
        reused.push_back(RequestsPerSecond(client, post, count));
        client.SetConnectionReuse(false);
        fresh.push_back(RequestsPerSecond(client, post, count));
    }
    // The ratio is above 1 when reuse is faster: 8000 reused against 4000 new prints as 2.00x.
    std::printf("%-6s %14.0f %14.0f %9.2fx\n", name, Median(fresh), Median(reused), Median(reused) / Median(fresh));
}

// Called before Start for both servers, so the handler is in place when the first connection
// arrives.
void Answer(httplib::Server& server) {
    // The library's default closes a kept-alive connection after five requests.
    server.set_keep_alive_max_count(1000000);
    // A small fixed answer keeps the server's share of each request low, so that the cost of the
    // connection shows.
    server.Post("/fm/mkdir", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"code\":0,\"f_id\":\"1\"}", "application/json");
    });
}

Json::Value Params() {
    Json::Value params;
    params["f_pid"] = "12";
    params["f_name"] = "report.txt";
    return params;
}

}  // namespace

int main(int argc, char** argv) {
    // Posts per round over HTTP, 300 unless the first argument says otherwise.
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    const int rounds = 9;
    testsupport::LoopbackServer plain;
    Answer(plain.server());
    plain.Start();
    // Declared before the secure server, so it is destroyed after the server that was given its
    // files.
    testsupport::TlsFiles tls;
    testsupport::LoopbackServer secure(tls.CertificateFile(), tls.KeyFile());
    Answer(secure.server());
    secure.Start();

    const Json::Value params = Params();
    const std::string plainUrl = plain.Url("/fm/mkdir");
    const std::string secureUrl = secure.Url("/fm/mkdir");
    // The same file that the secure server was given as its certificate; every HTTPS post passes
    // it along.
    const std::string trusted = tls.CertificateFile();
    // One client for both comparisons, declared after the servers, so it is gone before they are.
    CJsonHttpClient client;
    std::printf("\nsequential JSON posts, %d per round, median of %d rounds\n", count, rounds);
    std::printf("%-6s %14s %14s %10s\n", "", "new conn/s", "reused/s", "ratio");
    Compare(
        client, "http",
        [&](CJsonHttpClient& c) {
            Json::Value result;
            c.Post(plainUrl, params, 0, result);
        },
        count, rounds);
    // HTTPS runs a fifth of the posts, 60 per round by default, since each new connection also
    // needs a TLS handshake.
    Compare(
        client, "https",
        [&](CJsonHttpClient& c) {
            Json::Value result;
            c.Posts(secureUrl, params, result, trusted.c_str());
        },
        count / 5, rounds);
    return 0;
}
