// Sequential JSON posts to an in-process loopback server, with and without connection reuse.
// Prints requests per second for both and their ratio.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "client/json_http_client.h"
#include "support/loopback_server.h"

namespace {

double RequestsPerSecond(CJsonHttpClient& client, const std::string& url, int count) {
  Json::Value params;
  params["f_pid"] = "12";
  params["f_name"] = "report.txt";
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    Json::Value result;
    client.Post(url, params, 0, result);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return count / elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  testsupport::LoopbackServer server;
  server.server().Post("/fm/mkdir", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{\"code\":0,\"f_id\":\"1\"}", "application/json");
  });
  server.Start();
  CJsonHttpClient client;
  const std::string url = server.Url("/fm/mkdir");
  RequestsPerSecond(client, url, 50);  // warm-up
  client.SetConnectionReuse(true);
  const double reused = RequestsPerSecond(client, url, count);
  client.SetConnectionReuse(false);
  const double fresh = RequestsPerSecond(client, url, count);
  std::printf("\n%-28s %12s\n", "mode", "requests/s");
  std::printf("%-28s %12.0f\n", "new connection per call", fresh);
  std::printf("%-28s %12.0f\n", "reused connection", reused);
  std::printf("%-28s %12.2fx\n", "ratio reuse / new", reused / fresh);
  return 0;
}
