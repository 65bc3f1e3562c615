#pragma once

#include <json/json.h>

#include <string>
#include <string_view>
#include <vector>

// How request parameters and header fields travel, and how replies become results.

// True for the integer 0, which callers pass to mean "no parameters" or "no headers".
bool IsNoneSentinel(const Json::Value& value);

// Percent-encodes every byte except ASCII letters, digits, "-", ".", "_" and "~".
std::string PercentEncode(std::string_view bytes);

// Form encoding of parameters: object members in key order joined by "&", arrays repeated
// under their name, text as UTF-8 percent-encoded, numbers in decimal, booleans as
// "true"/"false", null as "null".
std::string EncodeForm(const Json::Value& params);

// One "name:value" line per member of headers, in key order (none for the sentinel or {}).
std::vector<std::string> HeaderLines(const Json::Value& headers);

// Result codes the client sets itself when no usable reply came back.
inline constexpr int kNoUsableReply = 99900;

// Turns the outcome of an exchange into a result: 99900 + curlCode with libcurl's text on a
// transport failure, 99900 for an empty body or one that is not a JSON object, else the reply.
void InterpretReply(int curlCode, const std::string& body, Json::Value& result);

// The result of a request that failed on this computer: code 99900 with `reason` as its error.
void SetLocalFailure(const std::string& reason, Json::Value& result);
