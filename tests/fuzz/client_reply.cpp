// A service reply as the client reads it: the exchange's outcome and body turned into a result,
// then what the result handling and the transfer executors read from it.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/form_encoding.h"
#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "transfer/client_link.h"
#include "transfer/upload_replies.h"

namespace {

// Every member the handlers might read, read the ways they read members.
void readAll(const Json::Value& value, int depth) {
    (void)NonNegativeInteger(value);
    (void)IdText(value);
    (void)TextOf(value);
    (void)MemberOf(FirstOf(value), "f_id");
    if (depth > 8) return;
    if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) readAll(MemberOf(value, name.c_str()), depth + 1);
    } else if (value.isArray()) {
        for (const Json::Value& element : value) readAll(element, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the transport outcome (mostly success); the rest is the body.
    const int curlCode = data[0] < 200 ? 0 : data[0] - 200;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    Json::Value result;
    InterpretReply(curlCode, body, result);
    if (!result.isObject()) __builtin_trap();
    (void)MarletClient::GetResponseCode(result);
    (void)RemoteFileSizeOf(result);
    if (const auto resume = ResumePointOf(result, 1 << 20); resume && (resume->skip < 0 || resume->skip > 1 << 20))
        __builtin_trap();
    (void)PieceAnswerOf(result);
    readAll(result, 0);
    return 0;
}
