/*
 * Turns a sign-out reply into an outcome, testing its shape before its code.
 */
#include "shell/SignOutReply.h"

namespace {

constexpr int kServerErrorCode = 1;
constexpr int kFirstTransportCode = 99900;

}  // namespace

SignOutOutcome ReadSignOutReply(const Json::Value& reply) {
    if (!reply.isObject() || !reply.isMember("code") || !reply["code"].isIntegral())
        return {false, kSignOutUnknownError};
    const Json::LargestInt code = reply["code"].asLargestInt();
    if (code == 0) return {true, {}};
    if (code == kServerErrorCode) return {false, kSignOutServerError};
    if (code >= kFirstTransportCode) return {false, kSignOutNoAnswer};
    // Codes such as -1, 2 or 99899 end here: not signed out, and no notice.
    return {false, {}};
}
