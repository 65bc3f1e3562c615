#include "client/reply_fields.h"

namespace {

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
    if (!value.isIntegral() || !value.isInt64()) return std::nullopt;
    const std::int64_t number = value.asInt64();
    if (number < 0) return std::nullopt;
    return number;
}

std::optional<std::string> IdText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isIntegral() && value.isInt64()) return std::to_string(value.asInt64());
    if (value.isIntegral() && value.isUInt64()) return std::to_string(value.asUInt64());
    return std::nullopt;
}

std::string TextOf(const Json::Value& value) { return IdText(value).value_or(""); }
