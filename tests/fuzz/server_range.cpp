// A download's Range header: read by httplib as the server runs it, then checked against the file.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "server/byte_range.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // The first four bytes give the file's size; the rest is the header's value.
    std::uint32_t fileSize = 0;
    std::memcpy(&fileSize, data, sizeof fileSize);
    const std::string header(reinterpret_cast<const char*>(data + 4), size - 4);
    httplib::Ranges ranges;
    if (!httplib::detail::parse_range_header(header, ranges)) return 0;
    const auto served = marlet::server::servedRange(ranges, fileSize);
    if (served && fileSize > 0 && (served->first < 0 || served->first > served->last || served->last >= fileSize))
        __builtin_trap();
    return 0;
}
