/*
 * Splits a form-encoded body into names and their lists of values, and offers typed access that
 * throws BadRequest on anything it cannot accept. Decoding is done while parsing, so a broken
 * escape refuses the request even in a parameter no handler reads. The single-value getters go
 * through text, and integerList builds on list, so the rules on missing and repeated parameters
 * and the cap on values sit in one place each.
 */
#include "server/form.h"

#include <charconv>
#include <set>

#include "server/codec.h"

namespace marlet::server {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) {
        char c = piece[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must be present: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, the
            // letter A.
            if (i + 2 >= piece.size()) throw BadRequest("truncated percent escape");
            int high = hexValue(piece[i + 1]);
            int low = hexValue(piece[i + 2]);
            if (high < 0 || low < 0) throw BadRequest("bad percent escape");
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits, and the decoded byte is not looked at again, so "%2541"
            // becomes "%41" and not "A".
            i += 2;
        } else {
            out += c;
        }
    }
    // Every text of the protocol is UTF-8; anything else would reach listings and other users.
    if (!isValidUtf8(out)) throw BadRequest("parameter text is not UTF-8");
    return out;
}
}  // namespace

Form Form::parse(std::string_view body, size_t maxListValues) {
    Form form;
    form.maxListValues_ = maxListValues;
    size_t start = 0;
    // The start may equal the size, as with an empty body; that round finds an empty pair and ends
    // the loop.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Splitting comes before decoding, so escaped "&" and "=" can be part of a value. The
            // first "=" separates, so "a=b=c" gives the value "b=c"; without one the value is
            // empty.
            size_t eq = pair.find('=');
            std::string name = decode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
            form.values_[name].push_back(std::move(value));
        }
        start = end + 1;
    }
    return form;
}

const std::string& Form::text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) throw BadRequest("missing parameter " + name);
    // A repeated parameter is refused rather than settled by picking one of its values.
    if (it->second.size() != 1) throw BadRequest("parameter " + name + " given more than once");
    return it->second.front();
}

// The fallback stands in for a missing parameter only; an empty value is returned as it is, and a
// repeated one still throws.
std::string Form::textOr(const std::string& name, const std::string& fallback) const {
    return has(name) ? text(name) : fallback;
}

std::int64_t Form::integer(const std::string& name) const { return requireInteger(text(name), name); }

bool Form::boolean(const std::string& name) const {
    const std::string& value = text(name);
    if (value == "true" || value == "1") return true;
    if (value == "false" || value == "0") return false;
    throw BadRequest("parameter " + name + " is not a boolean");
}

std::vector<std::string> Form::list(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) throw BadRequest("missing parameter " + name);
    if (it->second.size() == 1 && it->second.front().empty()) return {};
    // Repeats would multiply the work of a call without changing its outcome.
    std::vector<std::string> distinct;
    // Holds views into values_, which does not change during the loop, so no text is copied for
    // the check.
    std::set<std::string_view> seen;
    for (const auto& value : it->second) {
        if (!seen.insert(value).second) continue;
        // Tested after repeats are skipped: with a cap of 2, the values a, a, b pass and a, b, c
        // throw at c.
        if (distinct.size() == maxListValues_) throw BadRequest("too many values for " + name);
        distinct.push_back(value);
    }
    return distinct;
}

std::vector<std::int64_t> Form::integerList(const std::string& name) const {
    std::vector<std::int64_t> out;
    std::set<std::int64_t> seen;
    // "7" and "07" name the same id.
    for (const auto& value : list(name)) {
        // The cap has already been applied to the texts, so "7" and "07" count as two there but
        // give one id.
        std::int64_t id = requireInteger(value, name);
        if (seen.insert(id).second) out.push_back(id);
    }
    return out;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops early and is refused, as are a leading
    // space or plus sign and values beyond 64 bits. A minus sign is accepted.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::int64_t requireInteger(std::string_view text, const std::string& what) {
    auto value = parseInteger(text);
    if (!value) throw BadRequest("parameter " + what + " is not an integer");
    return *value;
}

}  // namespace marlet::server
