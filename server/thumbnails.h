#pragma once
// Small previews of pictures, made once per stored file and kept beside it.

#include <optional>
#include <string>

namespace marlet::server {

class BlobStore;

constexpr int kThumbnailEdge = 96;

// PNG bytes fitting kThumbnailEdge x kThumbnailEdge; nothing when the contents are no picture.
std::optional<std::string> thumbnailOf(BlobStore& blobs, const std::string& blob);
// Scales decoded pixels down (never up) to fit the square and encodes them as PNG.
std::optional<std::string> makeThumbnailPng(const std::string& imageBytes);

}  // namespace marlet::server
