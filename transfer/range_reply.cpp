/*
 * Decides whether an HTTP reply carries exactly the bytes that were asked for. ContentRangeValue
 * cuts the value out of a header line, and AnswersRange has ContentRangeOf parse such a value
 * before comparing it with the request.
 */
#include "transfer/range_reply.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

std::optional<std::string_view> ContentRangeValue(std::string_view headerLine) {
    constexpr std::string_view kName = "content-range:";
    if (headerLine.size() <= kName.size()) return std::nullopt;
    std::string lower(headerLine.substr(0, kName.size()));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != kName) return std::nullopt;
    // A view into headerLine, valid only as long as its buffer; ContentRangeOf skips the leading
    // spaces.
    return headerLine.substr(kName.size());
}

std::optional<std::pair<std::int64_t, std::int64_t>> ContentRangeOf(std::string_view text) {
    const auto number = [&text](std::int64_t& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars accepts a minus sign, so negatives are refused here; overflow arrives as an
        // error.
        if (error != std::errc() || value < 0) return false;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        return true;
    };
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    constexpr std::string_view kUnit = "bytes ";
    if (!text.starts_with(kUnit)) return std::nullopt;
    text.remove_prefix(kUnit.size());
    std::int64_t from = 0;
    std::int64_t to = 0;
    if (!number(from) || !text.starts_with('-')) return std::nullopt;
    text.remove_prefix(1);
    if (!number(to)) return std::nullopt;
    return std::make_pair(from, to);
}

bool AnswersRange(long status, std::string_view contentRange, std::int64_t bodyBytes, std::int64_t first,
                  std::int64_t wanted, std::int64_t total) {
    if (bodyBytes != wanted) return false;
    // A 200 carries the whole file, so it fits only a request for all of it.
    if (status == 200) return first == 0 && wanted == total;
    if (status != 206) return false;
    const auto range = ContentRangeOf(contentRange);
    // The last byte is inclusive: 1024 bytes from 1024 end at 2047.
    return range && range->first == first && range->second == first + wanted - 1;
}
