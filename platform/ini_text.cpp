/*
 * Finds and changes one entry by working on offsets into the original text rather than on a parsed
 * model, which is what lets untouched lines keep their bytes. SplitLines yields the line ranges,
 * Locate walks them to find the key or an insertion point, and FindValue and WithValue act on that
 * place. The string views used on the way point into the caller's text, and results are returned
 * as new strings.
 */
#include "platform/ini_text.h"

#include <algorithm>
#include <vector>

namespace platform::ini {
namespace {

// One line of the text, its terminator excluded.
struct Line {
    // Offsets into the whole text, with `end` exclusive, so an empty line has begin equal to end.
    std::size_t begin = 0;
    std::size_t end = 0;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    // Editors may start a UTF-8 file with a byte order mark; it belongs to no line.
    std::size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (begin < text.size()) {
        std::size_t newline = text.find('\n', begin);
        std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        // A carriage return before the newline belongs to the terminator: "a=1\r\n" gives the
        // range 0 to 3, and the next line begins at 5.
        if (end > begin && text[end - 1] == '\r') --end;
        lines.push_back({begin, end});
        begin = next;
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\v\f\r";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    // Folds only A to Z and so does not depend on the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    // Text after the bracket is ignored, and without a closing bracket the rest of the line is the
    // name, because substr accepts npos as a length.
    return Trim(line.substr(0, line.find(']')));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and value of a "key=value" line; comments and other lines have none.
std::optional<Entry> EntryOf(std::string_view line) {
    std::string_view trimmed = Trim(line);
    // Only a semicolon marks a comment, so "#a=b" is an entry whose key is "#a".
    if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
    std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // The first equals sign separates the two: "a=b=c" has key "a" and value "b=c". The value may
    // be empty.
    return Entry{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

// Where a key sits, or would go, in the text.
struct Place {
    bool sectionFound = false;
    std::optional<Line> keyLine;  // the line holding the key
    std::size_t insertAt = 0;     // after the section's last non-blank line
};

// Stops at the first matching key, so later duplicates are neither read nor changed. For
// "[A]\nx=1\n\n[B]" and a missing key in A, insertAt is 7, the end of "x=1", which keeps the blank
// line between the sections.
Place Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    bool inside = false;
    for (const Line& line : lines) {
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        if (auto name = SectionName(content)) {
            // The next header ends the search, even if a later section repeats the same name.
            if (inside) break;
            inside = SameName(*name, section);
            if (inside) {
                place.sectionFound = true;
                place.insertAt = line.end;
            }
            continue;
        }
        if (!inside) continue;
        if (!Trim(content).empty()) place.insertAt = line.end;
        if (auto entry = EntryOf(content); entry && SameName(entry->key, key)) {
            place.keyLine = line;
            return place;
        }
    }
    return place;
}

// The first newline decides the style for the whole text; a text without one gets "\n".
std::string_view LineBreakOf(std::string_view text) {
    std::size_t newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section, std::string_view key) {
    Place place = Locate(text, SplitLines(text), section, key);
    if (!place.keyLine) return std::nullopt;
    // Locate sets keyLine only for a line that EntryOf accepted, so the entry exists here.
    auto entry = EntryOf(text.substr(place.keyLine->begin, place.keyLine->end - place.keyLine->begin));
    return std::string(entry->value);
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view br = LineBreakOf(text);
    Place place = Locate(text, SplitLines(text), section, key);
    std::string result;
    if (place.keyLine) {
        // Keep the key as it is spelt in the file.
        auto entry = EntryOf(text.substr(place.keyLine->begin, place.keyLine->end - place.keyLine->begin));
        // The range excludes the line's terminator, which therefore survives. Blanks around the
        // key and the equals sign do not: "  Key = 1" becomes "Key=2".
        result.append(text.substr(0, place.keyLine->begin))
            .append(entry->key)
            .append("=")
            .append(value)
            .append(text.substr(place.keyLine->end));
    } else if (place.sectionFound) {
        // insertAt lies before the terminator of the line it follows, so the break goes in front
        // of the new entry and the old terminator then closes it.
        result.append(text.substr(0, place.insertAt))
            .append(br)
            .append(key)
            .append("=")
            .append(value)
            .append(text.substr(place.insertAt));
        // The two are equal only when the last line had no terminator; the new entry then needs
        // its own.
        if (place.insertAt == text.size()) result.append(br);
    } else {
        result.append(text);
        // An unterminated last line must be closed first, or the header would be joined to it.
        if (!result.empty() && result.back() != '\n') result.append(br);
        result.append("[").append(section).append("]").append(br).append(key).append("=").append(value).append(br);
    }
    return result;
}

}  // namespace platform::ini
