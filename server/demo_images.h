#pragma once
// Pictures made in code for the demo account: real images the thumbnailer can read.

#include <string>

namespace marlet::server {

enum class ImageFormat { Png, Jpeg };

// A width x height picture: a diagonal gradient between two colours with a bright disc,
// so that different seeds give visibly different pictures.
std::string makeDemoPicture(int width, int height, unsigned seed, ImageFormat format);

}  // namespace marlet::server
