#pragma once

#include <json/json.h>

#include <string>

#include "transfer/cli/cli_options.h"

// Points the client at the chosen application folder and server.
void ConfigureClient(const CliOptions& options);

// The result of a callback-style service call made on this thread.
template <typename Call>
Json::Value CallService(Call call) {
    Json::Value result;
    call([](Json::Value& reply, void* into) { *static_cast<Json::Value*>(into) = reply; }, &result);
    return result;
}

// "code N: error text" for a failed result.
std::string DescribeFailure(const Json::Value& result);
int ResultCode(const Json::Value& result);

// Signs in and opens the account's task database; false (with the reason) on failure.
bool SignIn(const CliOptions& options, std::string& error);
// The signed-in user's transfer settings (speed limits, pinned request sizes) from that user's
// settings file, the limits given on the command line taking precedence; the limits apply to
// the account's existing tasks too.
void ApplyTransferSettings(const CliOptions& options);
// Signs out: the running tasks stop, their rows keep the last saved state.
void SignOut();
