/*
 * Draws a picture pixel by pixel into an RGB buffer, with colours and disc position derived from
 * the seed, and encodes it in memory. The same arguments give the same pixels.
 */
#include "server/demo_images.h"

#include <stb_image_write.h>

#include <vector>

namespace marlet::server {

namespace {
constexpr int kJpegQuality = 85;

// The encoder may deliver its output in several pieces, so each is appended.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The product wraps at 32 bits and the cast keeps the low byte after the shift. Seed 1 gives 177,
// 121 and 55 for shifts 0, 8 and 16.
unsigned char channel(unsigned seed, int shift) { return static_cast<unsigned char>((seed * 2654435761u) >> shift); }
}  // namespace

std::string makeDemoPicture(int width, int height, unsigned seed, ImageFormat format) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    unsigned char from[3] = {channel(seed, 0), channel(seed, 8), channel(seed, 16)};
    unsigned char to[3] = {channel(seed + 7, 4), channel(seed + 7, 12), channel(seed + 7, 20)};
    // At width 640, seeds 1, 2 and 3 centre the disc at x = 320, 480 and 160.
    int cx = width * static_cast<int>(1 + seed % 3) / 4, cy = height / 2, radius = height / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double t = (double(x) / width + double(y) / height) / 2.0;
            bool inDisc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
            for (int c = 0; c < 3; ++c) {
                double value = from[c] * (1.0 - t) + to[c] * t;
                pixels[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<unsigned char>(inDisc ? 255 - (255 - value) / 4 : value);
            }
        }
    }
    std::string out;
    if (format == ImageFormat::Png)
        stbi_write_png_to_func(appendBytes, &out, width, height, 3, pixels.data(), width * 3);
    else
        stbi_write_jpg_to_func(appendBytes, &out, width, height, 3, pixels.data(), kJpegQuality);
    return out;
}

}  // namespace marlet::server
