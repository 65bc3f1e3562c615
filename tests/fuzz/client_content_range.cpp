// A ranged download's reply: its Content-Range header line and whether status, range and body
// size answer the range that was asked.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "transfer/range_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The listed codes come up often, and the last entry lets any other number through as well.
    const long status = input.PickValueInArray({200L, 206L, 416L, input.ConsumeIntegral<long>()});
    // Each range builds on the one before and is never empty: total 10 and first 9 leave wanted
    // only 1. So first + wanted never exceeds total and can't overflow.
    const std::int64_t total = input.ConsumeIntegralInRange<std::int64_t>(1, INT64_MAX);
    const std::int64_t first = input.ConsumeIntegralInRange<std::int64_t>(0, total - 1);
    const std::int64_t wanted = input.ConsumeIntegralInRange<std::int64_t>(1, total - first);
    const std::int64_t bodyBytes = input.ConsumeBool() ? wanted : input.ConsumeIntegral<std::int64_t>();
    const std::string line = input.ConsumeRemainingBytesAsString();
    const auto value = ContentRangeValue(line);
    // Without a recognised header the raw line goes to the parser, so it sees arbitrary text too.
    if (const auto range = ContentRangeOf(value.value_or(line)); range && (range->first < 0 || range->second < 0))
        __builtin_trap();
    const bool answers = AnswersRange(status, value.value_or(""), bodyBytes, first, wanted, total);
    // Whatever the header claims, a body of another size must not be accepted.
    if (answers && bodyBytes != wanted) __builtin_trap();
    return 0;
}
