/*
 * Drives the client against a real marlet-server through one account's life: register, a refused
 * login, a good one, two calls under the session, logout. The fixture starts the server on an
 * empty data folder and points the process-wide client configuration at it, so each step builds on
 * the session the steps before it left. Without the server support header, a skipping test of the
 * same name stands in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/marlet_client.h"
#include "delivered.h"

#if __has_include("support/server_process.h")
#include "support/server_process.h"
#define MARLET_HAVE_SERVER_PROCESS 1
#endif

namespace {

#ifdef MARLET_HAVE_SERVER_PROCESS

class ServerRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(marlet::testing::ServerProcess::kDefaultProgram)) {
            GTEST_SKIP() << "marlet-server is not built";
        }
        // The process id keeps simultaneous test processes out of each other's folder.
        data_ = std::filesystem::temp_directory_path() / ("marlet-client-rt-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        server_ = std::make_unique<marlet::testing::ServerProcess>(data_);
        MarletClient::Config.SetServerUrl(server_->baseUrl());
    }
    void TearDown() override {
        MarletClient::UserLogout(nullptr, nullptr);
        // The server goes before its data folder is deleted. This also runs after a skipped SetUp,
        // with server_ still null.
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }

    std::filesystem::path data_;
    std::unique_ptr<marlet::testing::ServerProcess> server_;
};

TEST_F(ServerRoundTrip, RegisterLoginCallLogout) {
    Delivered registered;
    MarletClient::UserRegister("round.trip@example.com", "s3cret+/=", "1", Record, &registered);
    ASSERT_EQ(registered.result["code"].asInt(), 0) << registered.result;

    Delivered refused;
    MarletClient::UserLogin("round.trip@example.com", "wrong", Record, &refused);
    EXPECT_NE(refused.result["code"].asInt(), 0);
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);

    Delivered login;
    MarletClient::UserLogin("round.trip@example.com", "s3cret+/=", Record, &login);
    ASSERT_EQ(login.result["code"].asInt(), 0) << login.result;
    const auto session = MarletClient::GetUserSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->GetUserToken().empty());

    Delivered space;
    MarletClient::GetUsrSpace(Record, &space);
    EXPECT_EQ(space.result["code"].asInt(), 0) << space.result;
    Delivered folder;
    MarletClient::FmMKdir("\xE6\x96\x87\xE6\xA1\xA3 & notes", "0", Record, &folder);
    // Only codes from 99900 up fail here, so the server may refuse the folder itself.
    EXPECT_LT(folder.result["code"].asInt(), 99900) << folder.result;

    Json::Value staleHeaders;
    // Taken while the session lives, because the token is needed again after logout.
    ASSERT_EQ(MarletClient::GetFromUserSession(staleHeaders), 1);
    Delivered logout;
    MarletClient::UserLogout(Record, &logout);
    EXPECT_EQ(logout.result["code"].asInt(), 0) << logout.result;
    EXPECT_EQ(MarletClient::GetUserSession(), nullptr);

    Delivered afterwards;
    MarletClient::GetUsrSpace(Record, &afterwards);
    EXPECT_EQ(afterwards.result["code"].asInt(), kNoSessionCode);
    // The server no longer honours the old token either.
    Json::Value stale;
    // PostRequest takes the headers as given, so the refusal comes from the server, not from the
    // client's own session check.
    MarletClient::PostRequest("/usr/space", 0, staleHeaders, stale);
    EXPECT_NE(stale["code"].asInt(), 0) << stale;
}

#else

TEST(ServerRoundTrip, RegisterLoginCallLogout) { GTEST_SKIP() << "marlet-server is not part of this tree"; }

#endif

}  // namespace
