// The account's profile: nickname, gender, birthday, introduction.

#include <cstdio>
#include <regex>

#include "server/clock.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Both limits are compared with utf8Length of the text rather than its byte size, and a text of
// exactly the limit is still accepted.
constexpr size_t kMaxNicknameChars = 64;
constexpr size_t kMaxIntroChars = 1024;

// "YYYY-MM-DD", optionally followed by "HH:MM" or "HH:MM:SS", becomes "YYYY-MM-DD HH:MM:SS";
// empty stays empty (no birthday given).
std::optional<std::string> normalBirthday(const std::string& text) {
    // Returns a filled optional holding an empty string, which the caller can tell apart from
    // nullopt, the answer for a malformed date.
    if (text.empty()) return text;
    // Static, so the pattern is compiled once, on the first call. Groups 4 to 6 are optional, and
    // the time needs at least hours and minutes.
    static const std::regex kShape(R"((\d{4})-(\d{1,2})-(\d{1,2})(?: (\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?)");
    std::smatch m;
    if (!std::regex_match(text, m, kShape)) return std::nullopt;
    // A group that took no part in the match counts as 0, so "2013-5-6" becomes "2013-05-06
    // 00:00:00". No group holds more than four digits, so std::stoi cannot overflow.
    auto number = [&m](size_t i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
    int year = number(1), month = number(2), day = number(3), hour = number(4), minute = number(5), second = number(6);
    if (!isValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    char normal[64];
    std::snprintf(normal, sizeof normal, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return std::string(normal);
}

Json::Value profile(Call& call) {
    auto user = findUserById(call.db(), call.userId);
    if (!user) return refusal(kServerFailure, "account vanished");
    Json::Value reply = success();
    reply["nickname"] = user->nickname;
    reply["gender"] = user->gender;
    reply["birthday"] = user->birthday;
    reply["intro"] = user->intro;
    return reply;
}

Json::Value updateProfile(Call& call) {
    const std::string& gender = call.form.text("usr_gender");
    const std::string& nickname = call.form.text("usr_nickname");
    const std::string& intro = call.form.text("usr_intro");
    // Each check runs before the UPDATE, so a refused call leaves the stored profile as it was.
    auto birthday = normalBirthday(call.form.text("usr_birthday"));
    if (!birthday) return refusal(2, "birthday is not a date");
    if (gender != "0" && gender != "1") return refusal(3, "gender is neither 0 nor 1");
    if (utf8Length(nickname) > kMaxNicknameChars || utf8Length(intro) > kMaxIntroChars)
        return refusal(4, "nickname or introduction too long");
    // The four columns are overwritten together; an empty birthday passes the checks and clears
    // the stored one.
    Statement st(call.db(), "UPDATE users SET nickname = ?, gender = ?, birthday = ?, intro = ? WHERE id = ?");
    st.bind(1, nickname).bind(2, gender).bind(3, *birthday).bind(4, intro).bind(5, call.userId);
    st.run();
    return success();
}
}  // namespace

void addProfileRoutes(Router& router) {
    router.session("/usr/profile", profile);
    router.session("/usr/profile/update", updateProfile);
}

}  // namespace marlet::server
