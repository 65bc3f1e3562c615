#pragma once
// The rules of the settings that need no window: reading numbers as typed, the gender and birthday
// encodings of the profile, and the texts of the profile replies.

#include "duilib/UIDateTime.h"

#include <json/json.h>

#include <string>
#include <utility>

namespace settings_ui {

// The leading decimal number of `text` (blanks and a sign allowed before it), 0 when there is
// none; values beyond an int are held at its limits.
int LeadingNumber(const std::wstring& text);

// The profile's gender code for the text shown: "0" exactly for "男", "1" for anything else.
std::wstring GenderCode(const std::wstring& shownText);

// "year-month-day hour:minute:second", as far as it goes: the fields not given stay 0.
DuiLib::SYSTEMTIME ParseBirthday(const std::wstring& text);

// The failure notice of a profile reply; empty for code 0.
std::wstring ProfileLoadFailureText(const Json::Value& reply);

// The notice of a profile update reply: its kind (1 success, 3 failure) and text.
std::pair<int, std::wstring> ProfileUpdateNotice(const Json::Value& reply);

}  // namespace settings_ui
