#pragma once
// JSON replies: "code" 0 on success, else a refusal code with an "error" text.

#include <json/value.h>

#include <string>

namespace marlet::server {

// Codes every call may answer besides its own.
constexpr int kServerFailure = 1;
constexpr int kMalformedRequest = 400;
constexpr int kNoSession = 401;
constexpr int kUnknownPath = 404;
constexpr int kRequestTooLarge = 413;

Json::Value success();
Json::Value refusal(int code, const std::string& error);
std::string toJsonText(const Json::Value& value);

}  // namespace marlet::server
