/*
 * Prepares the client for a command and closes the session after it. ConfigureClient has to come
 * first, since it settles the application folder and the server that signing in depends on. SignIn
 * then moves from the service login to the account's folder, its task database and its transfer
 * settings. Replies are judged by ResultCode, which treats a malformed one as a failure.
 */
#include "transfer/cli/cli_session.h"

#include <cstdlib>
#include <filesystem>

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/server_url.h"
#include "client/text_encoding.h"
#include "platform/app_folder.h"
#include "platform/profile.h"
#include "transfer/task_manager.h"

// MARLET_HOME is set before any path is worked out, so that the folder given with --home is in
// place for the calls that follow.
void ConfigureClient(const CliOptions& options) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set on the main thread before any other thread starts
    if (!options.home.empty()) ::setenv("MARLET_HOME", options.home.c_str(), 1);
    LocalPaths::InitAtStart();
    // Upload pieces stay inside the application folder.
    const std::filesystem::path pieces = platform::ApplicationFolder() / "tmp";
    std::error_code ignored;
    // An existing folder is no error. Other failures are dropped, and the path is configured all
    // the same.
    std::filesystem::create_directories(pieces, ignored);
    MarletClient::Config.SetTempFolder(pieces.string());
    MarletClient::Config.SetServerUrl(options.server.empty() ? ResolveServerUrl(platform::ApplicationSettingsFile())
                                                             : options.server);
}

int ResultCode(const Json::Value& result) {
    // The object test must come first, because looking up a key in an array or a string is an
    // error in JsonCpp. A missing or non-integer code gives -1, so {"code":"0"} does not count as
    // success.
    return result.isObject() && result["code"].isInt() ? result["code"].asInt() : -1;
}

std::string DescribeFailure(const Json::Value& result) {
    std::string text = "service code " + std::to_string(ResultCode(result));
    if (result.isObject() && result["error"].isString() && !result["error"].asString().empty()) {
        text += ": " + result["error"].asString();
    }
    return text;
}

bool SignIn(const CliOptions& options, std::string& error) {
    LocalPaths::SetCurrentAccount(AnsiToWide(options.user));
    const Json::Value reply = CallService(
        [&](CallBackFunc done, void* into) { MarletClient::UserLogin(options.user, options.password, done, into); });
    if (ResultCode(reply) != 0) {
        error = "sign-in failed (" + DescribeFailure(reply) + ")";
        return false;
    }
    // The order matters: the user folder is asked for after the login is noted, and the settings
    // come after the database path because the limits also reach the tasks stored there.
    LocalPaths::OnLoginSucceeded();
    MarletClient::Config.SetDbFilePath(WideToAnsi(LocalPaths::GetUserFolder()));
    ApplyTransferSettings(options);
    return true;
}

void ApplyTransferSettings(const CliOptions& options) {
    const std::filesystem::path settings = ToLocalPath(LocalPaths::GetUserSettingsFile());
    MarletClient::Config.SetPinRequestSizes(
        platform::ReadProfileBool(settings, "DOWNLOAD_SETTINGS", "PIN_REQUEST_SIZES", false));
    // A limit of 0 on the command line is a value, not an absence: with 500 in the settings file,
    // "--limit-up 0" still gives 0, meaning unlimited.
    const int up = options.limitUp.value_or(platform::ReadProfileInt(settings, "COMMON_SETTINGS", "MAX_UPLOAD_V", 0));
    const int down =
        options.limitDown.value_or(platform::ReadProfileInt(settings, "COMMON_SETTINGS", "MAX_DOWNLOAD_V", 0));
    CTaskManager::GetInstance()->ApplySpeedLimits(up, down);
}

void SignOut() {
    // The reply is not looked at, so the local side is signed out even if the service call fails.
    CallService([](CallBackFunc done, void* into) { MarletClient::UserLogout(done, into); });
    LocalPaths::OnLogoutSucceeded();
}
