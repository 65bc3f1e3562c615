#pragma once
// The common start of every result handler: the reply's "code" and, for a failure, the text the
// operation's table gives for it.

#include <json/value.h>

#include <cstdint>
#include <span>

struct CodeText {
    std::int64_t code;
    const wchar_t* text;
};

// One operation's failure texts.
struct FailureTexts {
    std::span<const CodeText> listed;  // codes with a text of their own
    const wchar_t* unknown;            // any other code below 99900 (negatives and non-integers too)
    const wchar_t* noAnswer;           // 99900 and up: no reply, an unreadable one, or a transport failure
    const wchar_t* missing = nullptr;  // no "code" at all; the unknown text when null
};

// Codes from here up are made by the client itself.
inline constexpr std::int64_t kFirstClientCode = 99900;

// The text for the reply; null when its code is 0.
const wchar_t* FailureTextOf(const FailureTexts& texts, const Json::Value& result);

// True for code 0; otherwise the failure text goes to the user as a notice.
bool Succeeded(const FailureTexts& texts, const Json::Value& result);
