/*
 * Turns stored pictures into small PNG previews and caches them on disk. A request first tries the
 * cached file without locking; on a miss it takes the lock, checks the remembered failures and the
 * cache again, and then decodes. Size limits apply in two stages: the stored file's size before it
 * is read, and the pixel memory announced by its header before it is decoded.
 */
#include "server/thumbnails.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "server/blobs.h"

namespace marlet::server {

namespace {
// Pixels are decoded to this many channels, whatever the file holds.
constexpr std::int64_t kDecodedChannels = 4;

// An unreadable file gives nothing, while an empty file gives an empty string.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Callback for the PNG writer, which may deliver its output in several pieces; context is the
// string that collects them.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// What decoding the picture would take, from its header alone; nothing for no picture.
std::optional<std::int64_t> decodedBytes(const stbi_uc* bytes, int length) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels) || width <= 0 || height <= 0)
        return std::nullopt;
    // A picture of 1000 by 800 counts as 3,200,000 bytes, or 6,400,000 with 16 bits per channel.
    std::int64_t bytesPerChannel = stbi_is_16_bit_from_memory(bytes, length) ? 2 : 1;
    // Both factors stay below 2^31, so the product fits; the last factor is at most 8.
    return std::int64_t{width} * height * kDecodedChannels * bytesPerChannel;
}
}  // namespace

std::optional<std::string> makeThumbnailPng(const std::string& imageBytes, std::int64_t maxDecodedBytes) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(imageBytes.data());
    // stb takes the length as an int, so larger input is cut to the largest int instead of turning
    // negative.
    auto length = static_cast<int>(std::min<size_t>(imageBytes.size(), 0x7fffffff));
    auto cost = decodedBytes(bytes, length);
    // Must come before the decode below: a small compressed file can announce a huge picture, and
    // this refuses it before the pixels are allocated.
    if (!cost || *cost > maxDecodedBytes) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // The pointer frees the pixels on every return path. The channels variable receives the file's
    // own count, while the buffer has kDecodedChannels per pixel.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, kDecodedChannels), &stbi_image_free);
    if (!pixels) return std::nullopt;
    // The tighter side decides: 384 by 192 gives a scale of 0.25 and a preview of 96 by 48. The
    // 1.0 keeps small pictures at their size.
    double scale = std::min({1.0, double(kThumbnailEdge) / width, double(kThumbnailEdge) / height});
    // Very long pictures could round down to nothing: 12288 by 64 scales to 96 by 0.5, which
    // becomes 96 by 1.
    int outWidth = std::max(1, static_cast<int>(width * scale));
    int outHeight = std::max(1, static_cast<int>(height * scale));
    std::vector<unsigned char> scaled(static_cast<size_t>(outWidth) * outHeight * kDecodedChannels);
    if (!stbir_resize_uint8(pixels.get(), width, height, 0, scaled.data(), outWidth, outHeight, 0, kDecodedChannels))
        return std::nullopt;
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, outWidth, outHeight, kDecodedChannels, scaled.data(),
                                outWidth * kDecodedChannels))
        return std::nullopt;
    return png;
}

Thumbnailer::Thumbnailer(BlobStore& blobs, ThumbnailLimits limits) : blobs_(blobs), limits_(limits) {}

std::optional<std::string> Thumbnailer::thumbnailOf(const std::string& blob) {
    auto cached = blobs_.thumbnailPath(blob);
    if (auto existing = readWhole(cached)) return existing;
    // Held through decoding and writing, so only one picture's pixels are in memory at a time.
    // Cached previews never wait for it.
    std::lock_guard lock(decoding_);
    if (failed_.count(blob)) return std::nullopt;
    // Another caller may have made it while this one waited.
    if (auto existing = readWhole(cached)) return existing;
    auto png = make(blob);
    if (png)
        writeFileDurably(cached, *png);
    else
        failed_.insert(blob);
    return png;
}

std::optional<std::string> Thumbnailer::make(const std::string& blob) {
    std::error_code error;
    // The error_code form reports a missing file as a value instead of throwing. Checking the size
    // first avoids loading an oversized file.
    auto size = std::filesystem::file_size(blobs_.blobPath(blob), error);
    if (error || size > static_cast<std::uintmax_t>(limits_.maxSourceBytes)) return std::nullopt;
    auto source = readWhole(blobs_.blobPath(blob));
    if (!source) return std::nullopt;
    return makeThumbnailPng(*source, limits_.maxDecodedBytes);
}

}  // namespace marlet::server
