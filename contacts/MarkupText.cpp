/*
 * Doubles "<" for markup labels, so "a<b" becomes "a<<b".
 */
#include "contacts/MarkupText.h"

std::wstring LiteralMarkupText(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        out += ch;
        if (ch == L'<') out += L'<';
    }
    return out;
}
