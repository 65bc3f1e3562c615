#pragma once
// A marlet-server of one test's own, started with the options the test needs, so that attacks
// and the limits they meet disturb no other test.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "service_client.h"
#include "support/process_memory.h"
#include "support/server_process.h"

namespace marlet::testing {

class OwnServer {
public:
    explicit OwnServer(std::vector<std::string> args = {}, bool realPasswordHashes = false)
        : process_(dir_.path(), std::move(args), ServerProcess::kDefaultProgram, realPasswordHashes) {}

    const std::string& url() const { return process_.baseUrl(); }
    pid_t pid() const { return process_.pid(); }

    // A freshly registered, logged-in account.
    std::unique_ptr<ServiceClient> newUser(const std::string& hint, const std::string& password = "password-1") {
        auto client = std::make_unique<ServiceClient>(url());
        client->signUpAndLogIn(uniqueAccount(hint), password);
        return client;
    }

    // How far the server's memory rose above its size before `work` ran, at the highest.
    std::int64_t peakGrowthDuring(const std::function<void()>& work) {
        resetPeakMemory(pid());
        std::int64_t before = peakMemoryBytes(pid());
        work();
        return peakMemoryBytes(pid()) - before;
    }

private:
    TempDir dir_;
    ServerProcess process_;
};

constexpr std::int64_t kMiB = 1024 * 1024;

}  // namespace marlet::testing
