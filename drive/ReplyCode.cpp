/*
 * Reads a reply's code and picks the failure text for it. Succeeded is the form that also notifies
 * the user, so its callers need only return on false.
 */
#include "drive/ReplyCode.h"

#include "client/reply_fields.h"
#include "drive/DriveDelivery.h"

#include <limits>
#include <optional>

namespace {

// A code that is no integer cannot be listed anywhere: it reads as an unknown one.
constexpr std::int64_t kUnreadableCode = -1;

std::optional<std::int64_t> CodeOf(const Json::Value& result) {
    const Json::Value& code = MemberOf(result, "code");
    if (code.isNull()) return std::nullopt;
    if (code.isIntegral() && code.isInt64()) return code.asInt64();
    // An unsigned code too large for 64 signed bits becomes the maximum, which keeps it in the
    // client range instead of wrapping to a negative.
    if (code.isIntegral() && code.isUInt64()) return std::numeric_limits<std::int64_t>::max();
    return kUnreadableCode;
}

}  // namespace

const wchar_t* FailureTextOf(const FailureTexts& texts, const Json::Value& result) {
    const std::optional<std::int64_t> code = CodeOf(result);
    if (!code) return texts.missing ? texts.missing : texts.unknown;
    if (*code == 0) return nullptr;
    // The table is searched before the general ranges, so even a code of 99900 or above can have
    // its own text.
    for (const CodeText& listed : texts.listed)
        if (listed.code == *code) return listed.text;
    return *code >= kFirstClientCode ? texts.noAnswer : texts.unknown;
}

bool Succeeded(const FailureTexts& texts, const Json::Value& result) {
    const wchar_t* failure = FailureTextOf(texts, result);
    if (!failure) return true;
    NotifyDrive(kUiNoticeFailure, failure);
    return false;
}
