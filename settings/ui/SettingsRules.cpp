/*
 * Turns typed text and reply codes into the values and messages the settings use, without touching
 * controls or stored state. Both notice functions read the code through one helper, which keeps a
 * missing code, an unreadable one and the client's own codes apart, and then test from the
 * specific codes down to a general text.
 */
#include "settings/ui/SettingsRules.h"

#include "client/reply_fields.h"

#include <climits>
#include <cstdio>
#include <cwctype>
#include <optional>

namespace settings_ui {
namespace {

// Codes from this value up are the client's own: no reply, or one that could not be read.
constexpr std::int64_t kFirstClientCode = 99900;

// The reply's code; none without a "code" member. A code that is not a non-negative integer
// counts as an unknown one.
std::optional<std::int64_t> CodeOf(const Json::Value& reply) {
    const Json::Value& code = MemberOf(reply, "code");
    if (code.isNull()) return std::nullopt;
    // One below the client's range, so a code such as -1 becomes 99899 and gets the unknown-error
    // text instead of the no-response one.
    return NonNegativeInteger(code).value_or(kFirstClientCode - 1);
}

}  // namespace

int LeadingNumber(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    bool negative = false;
    // Steps over a single sign while noting it. With "--5" the second sign stops the digit loop at
    // once and the result is 0.
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // Stopping here keeps a long run of digits from overflowing value. The limit is one above
        // INT_MAX so that "-2147483648" passes whole and gives exactly INT_MIN, while "2147483648"
        // is cut to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::wstring GenderCode(const std::wstring& shownText) { return shownText == L"男" ? L"0" : L"1"; }

DuiLib::SYSTEMTIME ParseBirthday(const std::wstring& text) {
    int fields[6] = {};
    // Scanning stops at the first part that does not match: "1990-05-17" gives 1990, 5, 17 and
    // leaves the time at 0.
    std::swscanf(text.c_str(), L"%d-%d-%d %d:%d:%d", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                 &fields[5]);
    DuiLib::SYSTEMTIME time;
    time.wYear = static_cast<unsigned short>(fields[0]);
    time.wMonth = static_cast<unsigned short>(fields[1]);
    time.wDay = static_cast<unsigned short>(fields[2]);
    time.wHour = static_cast<unsigned short>(fields[3]);
    time.wMinute = static_cast<unsigned short>(fields[4]);
    time.wSecond = static_cast<unsigned short>(fields[5]);
    time.wDayOfWeek = 0;
    time.wMilliseconds = 0;
    return time;
}

std::wstring ProfileLoadFailureText(const Json::Value& reply) {
    const auto code = CodeOf(reply);
    // An empty optional equals no number, so a reply without a code passes every test and ends at
    // the last text.
    if (code == 0) return {};
    if (code == 1) return L"获取个人信息失败，服务器异常";
    if (code && *code >= kFirstClientCode) return L"获取个人信息失败，服务器没响应或响应错误";
    return L"获取个人信息失败，未知错误";
}

std::pair<int, std::wstring> ProfileUpdateNotice(const Json::Value& reply) {
    const auto code = CodeOf(reply);
    if (code == 0) return {1, L"修改用户个人信息成功"};
    if (code == 1) return {3, L"修改用户个人信息失败，服务器异常"};
    if (code == 2) return {3, L"修改用户个人信息失败，生日格式错误"};
    if (code && *code >= kFirstClientCode) return {3, L"修改用户个人信息失败，服务器没响应或响应错误"};
    return {3, L"修改用户个人信息失败，未知错误"};
}

}  // namespace settings_ui
