/*
 * Turns attribute text into colours, numbers, rectangles and name/value pairs, next to small
 * rectangle and string helpers. The number, size and rectangle readers share one scanner,
 * ParseInts, and so its tolerance of missing or stray characters. The parsers report no error: bad
 * input gives a default value or ends the scan early. ForEachAttribute and QuoteAttributeValue
 * must agree on quoting, since the first reads back what the second writes.
 */
#include "duilib/UIParse.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>

namespace DuiLib {

bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    bool nonEmpty = r.left < r.right && r.top < r.bottom;
    if (out) *out = nonEmpty ? r : RECT{};
    return nonEmpty;
}

bool PtInRect(const RECT& rc, POINT pt) { return rc.Contains(pt); }

int CDuiString::Format(LPCTSTR format, ...) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        // The argument list is started anew on each round because vswprintf consumes it.
        va_start(args, format);
        int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            assign(buffer.data(), static_cast<size_t>(n));
            return n;
        }
        // vswprintf gives no length on overflow: grow until it fits (bounded).
        if (buffer.size() >= (1u << 20)) {
            // Reached after a failed try with 1048576 characters (256 grown fourfold six times). A
            // conversion error ends here too, as it gives a negative result at each size.
            clear();
            return -1;
        }
        buffer.resize(buffer.size() * 4);
    }
}

DWORD ParseColor(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    if (!text.empty() && text.front() == L'#') text.remove_prefix(1);
    DWORD value = 0;
    size_t digits = 0;
    for (wchar_t c : text) {
        int d;
        if (c >= L'0' && c <= L'9')
            d = c - L'0';
        else if (c >= L'a' && c <= L'f')
            d = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            d = c - L'A' + 10;
        else
            break;
        value = (value << 4) | static_cast<DWORD>(d);
        // Eight digits fill the 32 bits; whatever follows them is ignored.
        if (++digits == 8) break;
    }
    // Six digits lack an alpha, so it is set to opaque: "#FF8000" becomes 0xFFFF8000. Seven
    // digits, or fewer than six, count as garbage.
    if (digits == 6)
        value |= 0xFF000000u;
    else if (digits != 8)
        return 0;
    return value;
}

// Units and other stray characters are stepped over one at a time, so "3px,4" gives 3 and 4. The
// result has exactly `count` entries, which lets ParseRect and ParseSize index it unchecked.
std::vector<int> ParseInts(std::wstring_view text, size_t count) {
    std::vector<int> values(count, 0);
    size_t i = 0, n = 0;
    while (n < count && i < text.size()) {
        while (i < text.size() && (text[i] == L',' || std::iswspace(text[i]))) ++i;
        if (i >= text.size()) break;
        bool negative = false;
        if (text[i] == L'-' || text[i] == L'+') negative = text[i++] == L'-';
        int v = 0;
        bool any = false;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
            // Clamping at each digit keeps the sum within an int: at most 16777216 * 10 + 9.
            v = std::min(v * 10 + (text[i++] - L'0'), kMaxAttributeNumber);
            any = true;
        }
        if (!any) {
            // Skip one unexpected character so a stray separator cannot stall the scan.
            if (i < text.size() && text[i] != L',' && !std::iswspace(text[i])) ++i;
            continue;
        }
        values[n++] = negative ? -v : v;
    }
    return values;
}

RECT ParseRect(std::wstring_view text) {
    auto v = ParseInts(text, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(std::wstring_view text) {
    auto v = ParseInts(text, 2);
    return SIZE{v[0], v[1]};
}

bool ParseBool(std::wstring_view text) { return EqualsNoCase(text, L"true"); }

int ParseInt(std::wstring_view text) { return ParseInts(text, 1)[0]; }

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

// The first malformed pair ends the scan, but pairs before it have already been passed to fn.
void ForEachAttribute(std::wstring_view list, const std::function<void(const std::wstring&, const std::wstring&)>& fn) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && std::iswspace(list[i])) ++i;
        size_t nameStart = i;
        while (i < list.size() && list[i] != L'=' && !std::iswspace(list[i])) ++i;
        std::wstring name(list.substr(nameStart, i - nameStart));
        while (i < list.size() && std::iswspace(list[i])) ++i;
        if (i >= list.size() || list[i] != L'=') return;
        ++i;
        while (i < list.size() && std::iswspace(list[i])) ++i;
        if (i >= list.size()) return;
        wchar_t quote = list[i];
        if (quote != L'"' && quote != L'\'') return;
        ++i;
        std::wstring value;
        for (; i < list.size(); ++i) {
            if (list[i] == quote) {
                // A quote closes the value unless another follows directly: 'it''s' reads as it's.
                if (i + 1 >= list.size() || list[i + 1] != quote) break;
                ++i;
            }
            value += list[i];
        }
        // The closing quote was not found, so this pair is dropped.
        if (i >= list.size()) return;
        ++i;
        if (!name.empty()) fn(name, value);
    }
}

std::wstring QuoteAttributeValue(std::wstring_view value) {
    std::wstring quoted = L"'";
    for (const wchar_t c : value) {
        quoted += c;
        if (c == L'\'') quoted += c;
    }
    return quoted + L'\'';
}

}  // namespace DuiLib
