#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// The MD5 message digest, computed incrementally: Update any number of times, then Finish.
// Reading the digest finishes the computation if that has not happened yet.
class MD5 {
public:
    MD5();
    // Digest of a whole string.
    explicit MD5(std::string_view text);
    // Digest of a whole stream, read in blocks of 1024 bytes until its end.
    explicit MD5(std::istream& stream);

    void Update(const void* bytes, std::size_t count);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    void Update(std::istream& stream);
    void Finish();

    std::array<std::uint8_t, 16> Digest();
    // 32 lower-case hexadecimal digits, high nibble first.
    std::string HexDigest();

private:
    void Transform(const std::uint8_t block[64]);

    std::array<std::uint32_t, 4> state_;
    std::uint64_t bitCount_ = 0;
    std::array<std::uint8_t, 64> buffer_{};
    std::array<std::uint8_t, 16> digest_{};
    bool finished_ = false;
};

// Convenience: the hexadecimal digest of a string.
std::string Md5Hex(std::string_view text);
