#pragma once
// How a ranged download reads a reply: the Content-Range header line and whether status, range
// and body answer exactly what was asked.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// The value of a "Content-Range:" header line (name without regard to case), else nothing.
std::optional<std::string_view> ContentRangeValue(std::string_view headerLine);

// "bytes <from>-<to>/<total>" → (from, to); nothing for anything else, numbers beyond 2^63 included.
std::optional<std::pair<std::int64_t, std::int64_t>> ContentRangeOf(std::string_view text);

// 206 for exactly [first, first + wanted), or 200 carrying exactly the whole file of `total` bytes.
bool AnswersRange(long status, std::string_view contentRange, std::int64_t bodyBytes, std::int64_t first,
                  std::int64_t wanted, std::int64_t total);
