#pragma once
// Small previews of pictures, made once per stored file and kept beside it.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace marlet::server {

class BlobStore;

constexpr int kThumbnailEdge = 96;

struct ThumbnailLimits {
    std::int64_t maxSourceBytes = 0;   // stored files above this are not read at all
    std::int64_t maxDecodedBytes = 0;  // width x height x channels x bytes per channel
};

// Decodes one picture at a time, within the limits, and remembers which stored files gave no
// preview so that they are never read again.
class Thumbnailer {
public:
    Thumbnailer(BlobStore& blobs, ThumbnailLimits limits);
    Thumbnailer(const Thumbnailer&) = delete;
    Thumbnailer& operator=(const Thumbnailer&) = delete;

    // PNG bytes fitting kThumbnailEdge x kThumbnailEdge; nothing when the contents are no
    // usable picture.
    std::optional<std::string> thumbnailOf(const std::string& blob);

private:
    std::optional<std::string> make(const std::string& blob);

    BlobStore& blobs_;
    const ThumbnailLimits limits_;
    std::mutex decoding_;
    std::set<std::string> failed_;  // guarded by decoding_
};

// Scales decoded pixels down (never up) to fit the square and encodes them as PNG; refuses
// pictures whose header announces more than `maxDecodedBytes` of pixels.
std::optional<std::string> makeThumbnailPng(const std::string& imageBytes, std::int64_t maxDecodedBytes);

}  // namespace marlet::server
