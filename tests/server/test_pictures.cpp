/*
 * Encodes a picture of one repeated byte value with libpng and collects the output in a string, so
 * no file is involved.
 */
#include "test_pictures.h"

#include <png.h>

#include <vector>

namespace marlet::testing {

std::string uniformPng(int width, int height, int bitDepth) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four channels of bitDepth / 8 bytes each: a width of 10 at 16 bits gives 10 * 4 * 2 = 80
    // bytes. One row is reused for the whole height.
    std::vector<png_byte> row(static_cast<size_t>(width) * 4 * (bitDepth / 8), 0x40);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace marlet::testing
