#pragma once
// Which bytes of a file a download answers, from the ranges httplib read out of the Range header.

#include <httplib.h>

#include <cstdint>
#include <optional>

namespace marlet::server {

struct ByteRange {
    std::int64_t first;
    std::int64_t last;
};

// The whole file without ranges; one range lying wholly inside the file; nothing (416) otherwise.
std::optional<ByteRange> servedRange(const httplib::Ranges& ranges, std::int64_t size);

}  // namespace marlet::server
