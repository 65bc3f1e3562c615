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
// Pictures larger than this are not decoded: it bounds the memory a preview may take.
constexpr int kMaxSourcePixels = 50 * 1000 * 1000;

std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::optional<std::string> makeThumbnailPng(const std::string& imageBytes) {
    int width = 0, height = 0, channels = 0;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(imageBytes.data());
    auto length = static_cast<int>(std::min<size_t>(imageBytes.size(), 0x7fffffff));
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels) || width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > kMaxSourcePixels)
        return std::nullopt;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) return std::nullopt;
    double scale = std::min({1.0, double(kThumbnailEdge) / width, double(kThumbnailEdge) / height});
    int outWidth = std::max(1, static_cast<int>(width * scale));
    int outHeight = std::max(1, static_cast<int>(height * scale));
    std::vector<unsigned char> scaled(static_cast<size_t>(outWidth) * outHeight * 4);
    if (!stbir_resize_uint8(pixels.get(), width, height, 0, scaled.data(), outWidth, outHeight, 0, 4))
        return std::nullopt;
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, outWidth, outHeight, 4, scaled.data(), outWidth * 4))
        return std::nullopt;
    return png;
}

std::optional<std::string> thumbnailOf(BlobStore& blobs, const std::string& blob) {
    auto cached = blobs.thumbnailPath(blob);
    if (auto existing = readWhole(cached)) return existing;
    auto source = readWhole(blobs.blobPath(blob));
    if (!source) return std::nullopt;
    auto png = makeThumbnailPng(*source);
    if (png) writeFileDurably(cached, *png);
    return png;
}

}  // namespace marlet::server
