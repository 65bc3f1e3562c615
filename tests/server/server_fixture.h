#pragma once
// One marlet-server per test suite, on a free port with its data in a temporary folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service_client.h"
#include "support/server_process.h"

namespace marlet::testing {

constexpr const char* kPassword = "password-1";

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        server_ = std::make_unique<ServerProcess>(dir_->path());
    }
    static void TearDownTestSuite() {
        server_.reset();
        dir_.reset();
    }

    static const std::string& url() { return server_->baseUrl(); }
    static const std::filesystem::path& dataDir() { return dir_->path(); }
    // Restarts the server on the same data (SIGKILL simulates a crash).
    static void restartServer(int signal) {
        server_->stop(signal);
        server_ = std::make_unique<ServerProcess>(dir_->path());
    }

    // A freshly registered, logged-in account.
    static std::unique_ptr<ServiceClient> newUser(const std::string& hint = "u") {
        auto client = std::make_unique<ServiceClient>(url());
        client->signUpAndLogIn(uniqueAccount(hint), kPassword);
        return client;
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline std::unique_ptr<ServerProcess> server_;
};

inline int codeOf(const Json::Value& reply) { return reply.get("code", -12345).asInt(); }

}  // namespace marlet::testing
