/*
 * Reads values out of parsed service replies and turns an unexpected shape into null, no value,
 * empty text or -1. MemberOf and FirstOf return references and can be chained, since each accepts
 * the null the other may return. NonNegativeInteger, IdText and TextOf then turn the value reached
 * into a plain type. ResponseCodeOf works on the whole reply.
 */
#include "client/reply_fields.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace {

// One static null serves each miss, so the returned reference stays valid after the call.
const Json::Value& Null() {
    static const Json::Value null;
    return null;
}

}  // namespace

const Json::Value& MemberOf(const Json::Value& value, const char* name) {
    if (!value.isObject()) return Null();
    const Json::Value* member = value.find(name, name + std::char_traits<char>::length(name));
    return member != nullptr ? *member : Null();
}

const Json::Value& FirstOf(const Json::Value& value) {
    if (!value.isArray() || value.empty()) return Null();
    return value[Json::ArrayIndex{0}];
}

std::optional<std::int64_t> NonNegativeInteger(const Json::Value& value) {
    // isIntegral also accepts a real without a fraction, so 5.0 gives 5 while 5.5 gives none.
    if (!value.isIntegral() || !value.isInt64()) return std::nullopt;
    const std::int64_t number = value.asInt64();
    if (number < 0) return std::nullopt;
    return number;
}

std::optional<std::string> IdText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isIntegral() && value.isInt64()) return std::to_string(value.asInt64());
    // Reached only by integers above 2^63 - 1, such as 9223372036854775808.
    if (value.isIntegral() && value.isUInt64()) return std::to_string(value.asUInt64());
    return std::nullopt;
}

std::string TextOf(const Json::Value& value) { return IdText(value).value_or(""); }

int ResponseCodeOf(const Json::Value& reply) {
    if (!reply.isObject() || !reply.isMember("code")) return -1;
    const Json::Value& code = reply["code"];
    if (code.isInt()) return code.asInt();
    if (code.isString()) {
        // The number at the start of the text, as C's decimal conversion reads it (0 when there is
        // none); one beyond int is no code at all rather than undefined behaviour.
        std::string_view text = code.asCString();
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
        // std::from_chars takes no plus sign, so it is dropped first: "+12ab" gives 12.
        if (text.starts_with('+')) text.remove_prefix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) return -1;
        return error == std::errc() ? value : 0;
    }
    return -1;
}
