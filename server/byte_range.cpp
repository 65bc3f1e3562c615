/*
 * Turns the parsed Range header into inclusive first and last offsets, so an empty file without
 * ranges gives 0 to -1.
 */
#include "server/byte_range.h"

#include <algorithm>

namespace marlet::server {

std::optional<ByteRange> servedRange(const httplib::Ranges& ranges, std::int64_t size) {
    if (ranges.empty()) return ByteRange{0, size - 1};
    if (ranges.size() != 1 || size == 0) return std::nullopt;
    auto [first, last] = ranges.front();
    if (first < 0) {  // "-n": the last n bytes
        if (last <= 0) return std::nullopt;
        // For 1000 bytes, "-200" gives 800 to 999 and "-5000" the whole file.
        return ByteRange{std::max<std::int64_t>(0, size - last), size - 1};
    }
    if (last < 0) last = size - 1;
    if (first > last || first >= size || last >= size) return std::nullopt;
    return ByteRange{first, last};
}

}  // namespace marlet::server
