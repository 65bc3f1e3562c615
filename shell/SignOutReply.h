#pragma once
// What a reply to the sign-out request means for the program: whether the user is signed out
// and which notice, if any, tells the user why not.

#include <json/json.h>

#include <string>

inline constexpr wchar_t kSignOutUnknownError[] = L"注销失败，未知错误";
inline constexpr wchar_t kSignOutServerError[] = L"注销失败，服务器异常";
inline constexpr wchar_t kSignOutNoAnswer[] = L"注销失败，服务器没响应或响应错误";

struct SignOutOutcome {
    bool signedOut = false;
    std::wstring notice;  // empty: nothing is shown
};

SignOutOutcome ReadSignOutReply(const Json::Value& reply);
