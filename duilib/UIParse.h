#pragma once
// Parsing of attribute values: colours, number lists, booleans.
#include "duilib/UIDefs.h"

#include <functional>
#include <vector>

namespace DuiLib {

// "#AARRGGBB", "#RRGGBB" (opaque) or the same without "#"; 0 for garbage.
DWORD ParseColor(std::wstring_view text);
// Bound of the numbers in attributes: far beyond any size or position on a screen, and sums and
// differences of a few of them still fit an int.
inline constexpr int kMaxAttributeNumber = 1 << 24;

// Up to `count` integers separated by commas and/or blanks; missing ones are 0, larger ones read
// as the bound (with their sign).
std::vector<int> ParseInts(std::wstring_view text, size_t count);
RECT ParseRect(std::wstring_view text);
SIZE ParseSize(std::wstring_view text);
bool ParseBool(std::wstring_view text);
int ParseInt(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLower(std::wstring_view text);

// Iterates `name="value"` pairs of an attribute list; values in double or single quotes. Inside
// a value, its quote doubled stands for the quote itself.
void ForEachAttribute(std::wstring_view list, const std::function<void(const std::wstring&, const std::wstring&)>& fn);
// `value` in single quotes, its own single quotes doubled: any text (a path holding "'", say)
// reads back whole as an attribute value or image description part.
std::wstring QuoteAttributeValue(std::wstring_view value);

}  // namespace DuiLib
