/*
 * Turns marked-up text into a flat list of runs in one left-to-right pass. Characters collect in a
 * buffer that becomes a text run whenever a tag or the end of input is reached, taking its look
 * from the top of a style stack. Stripping reuses that parser, while escaping is its inverse for
 * plain text.
 */
#include "duilib/UIMarkup.h"

#include "duilib/UIParse.h"

#include <algorithm>
#include <cwctype>

namespace DuiLib {

namespace {

struct Style {
    int font = -1;
    DWORD color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

std::wstring_view Trim(std::wstring_view s) {
    while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<TMarkupRun> ParseMarkup(std::wstring_view text) {
    std::vector<TMarkupRun> runs;
    // The bottom entry holds the defaults and is never popped, so stack.back() stays valid even
    // with surplus closing tags.
    std::vector<Style> stack{Style{}};
    std::wstring pending;
    // Must run before the stack changes, because the pending characters belong to the style still
    // on top.
    auto flush = [&] {
        if (pending.empty()) return;
        TMarkupRun run;
        run.text = pending;
        const Style& st = stack.back();
        run.font = st.font;
        run.color = st.color;
        run.bold = st.bold;
        run.italic = st.italic;
        run.underline = st.underline;
        runs.push_back(std::move(run));
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        wchar_t ch = text[i];
        if (ch != L'<') {
            pending += ch;
            ++i;
            continue;
        }
        // Tested before the search for a closing bracket, so "a<<b>" yields the literal text
        // "a<b>".
        if (i + 1 < text.size() && text[i + 1] == L'<') {
            pending += L'<';
            i += 2;
            continue;
        }
        size_t close = text.find(L'>', i + 1);
        // Text collected before the unclosed tag is still emitted by the flush after the loop.
        if (close == std::wstring_view::npos) break;
        std::wstring_view tag = Trim(text.substr(i + 1, close - i - 1));
        i = close + 1;
        if (tag.empty()) continue;
        bool closing = tag.front() == L'/';
        if (closing) tag = Trim(tag.substr(1));
        size_t nameEnd = 0;
        while (nameEnd < tag.size() && !std::iswspace(tag[nameEnd])) ++nameEnd;
        std::wstring name = ToLower(tag.substr(0, nameEnd));
        std::wstring_view arg = Trim(tag.substr(nameEnd));
        flush();
        if (closing) {
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        if (name == L"x") {
            TMarkupRun run;
            run.kind = TMarkupRun::Space;
            run.space = std::clamp(ParseInt(arg), 0, kMaxMarkupSpace);
            runs.push_back(run);
        } else if (name == L"n") {
            TMarkupRun run;
            run.kind = TMarkupRun::NewLine;
            // Only an argument makes this an image; a bare i falls through to italic. Images push
            // no style, so they need no closing tag.
            runs.push_back(run);
        } else if (name == L"i" && !arg.empty()) {
            TMarkupRun run;
            run.kind = TMarkupRun::Image;
            run.text = std::wstring(arg);
            runs.push_back(run);
        } else {
            // Starts from a copy of the current style, so nested tags add up: italic inside bold
            // gives both.
            Style st = stack.back();
            if (name == L"b")
                st.bold = true;
            else if (name == L"i")
                st.italic = true;
            else if (name == L"u")
                st.underline = true;
            else if (name == L"c")
                st.color = ParseColor(arg);
            else if (name == L"f")
                st.font = ParseInt(arg);
            else
                continue;  // unknown tag: neither styles nor nests
            stack.push_back(st);
        }
    }
    flush();
    return runs;
}

std::wstring StripMarkup(std::wstring_view text) {
    std::wstring out;
    // Spaces, line breaks and images leave nothing behind, so "a<n>b" becomes "ab".
    for (const auto& run : ParseMarkup(text))
        if (run.kind == TMarkupRun::Text) out += run.text;
    return out;
}

std::wstring EscapeMarkup(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t ch : text) {
        out += ch;
        // "a<b" becomes "a<<b", which ParseMarkup reads back as "a<b".
        if (ch == L'<') out += L'<';
    }
    return out;
}

}  // namespace DuiLib
