/*
 * Makes names fit to show by replacing hiding characters and collapsing long runs of spaces, in
 * one pass that copies the rest unchanged.
 */
#include "client/display_name.h"

#include <algorithm>

namespace {

constexpr wchar_t kShownInstead = 0xFFFD;
constexpr std::size_t kLongestSpaceRun = 2;

}  // namespace

bool IsHidingCharacter(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool bidi =
        c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return control || bidi;
}

std::wstring DisplayName(std::wstring_view name) {
    std::wstring shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == L' ') {
            // A run that reaches the end of the name gives npos, which min turns into the name's
            // length.
            const std::size_t runEnd = std::min(name.find_first_not_of(L' ', i), name.size());
            const std::size_t run = runEnd - i;
            // Two spaces stay two, while five become one.
            shown.append(run > kLongestSpaceRun ? 1 : run, L' ');
            i = runEnd;
            continue;
        }
        shown.push_back(IsHidingCharacter(static_cast<char32_t>(name[i])) ? kShownInstead : name[i]);
        ++i;
    }
    return shown;
}
