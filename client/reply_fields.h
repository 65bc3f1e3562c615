#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// Members of service replies, read without trusting their JSON types. jsoncpp's as*() and
// operator[] throw on what they cannot convert (an object where text is expected, a number
// beyond 2^63, a member of an array), and a reply is outside input.

// The member, or null when value is no object or has no such member.
const Json::Value& MemberOf(const Json::Value& value, const char* name);
// The first element when value is a non-empty array, else null.
const Json::Value& FirstOf(const Json::Value& value);
// An integer from 0 to 2^63 - 1; none for anything else (negative, larger, text, fraction).
std::optional<std::int64_t> NonNegativeInteger(const Json::Value& value);
// An id as text: a string as it is, an integer in decimal; none for anything else.
std::optional<std::string> IdText(const Json::Value& value);
// A string member's text, an integer in decimal, else empty.
std::string TextOf(const Json::Value& value);
// A reply's "code": an integer as it is, a text by the number at its start (0 when there is none);
// -1 for no object, no code, a code of another type or one beyond int.
int ResponseCodeOf(const Json::Value& reply);
