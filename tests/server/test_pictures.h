#pragma once
// Pictures made for tests and benchmarks.

#include <string>

namespace marlet::testing {

// A PNG (RGBA, 8 or 16 bits per channel) of one colour. Its rows compress about a
// thousandfold, so even a huge picture stays small: a decompression bomb.
std::string uniformPng(int width, int height, int bitDepth);

}  // namespace marlet::testing
