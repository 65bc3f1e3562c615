#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(const unsigned char* bytes, std::size_t count);
std::string Base64Encode(std::string_view bytes);
