/*
 * Computes MD5 digests piece by piece. Update collects bytes in a 64-byte buffer and sends each
 * full block to Transform, which mixes it into the running state; Finish adds padding and the
 * length, then writes out the digest. The constructors taking text or a stream do all of this at
 * once, and asking for a digest finishes the hash, after which further updates are ignored.
 */
#include "client/md5.h"

#include <algorithm>
#include <cstring>

namespace {

// One constant for each of the 64 steps, indexed by i in Transform. Changing an entry changes the
// digests and with them the account folder names.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShifts[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                             14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                             4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// n must lie between 1 and 31, because shifting 32 bits by 32 is undefined; the table holds 4 to
// 23.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

MD5::MD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

MD5::MD5(std::string_view text) : MD5() {
    Update(text);
    Finish();
}

MD5::MD5(std::istream& stream) : MD5() {
    Update(stream);
    Finish();
}

void MD5::Update(const void* bytes, std::size_t count) {
    if (finished_) return;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // Bytes still waiting from earlier calls. With 70 bytes hashed, 6 wait; 130 more are then
    // taken as 58, 64 and 8.
    std::size_t used = (bitCount_ / 8) % 64;
    bitCount_ += static_cast<std::uint64_t>(count) * 8;
    while (count > 0) {
        const std::size_t take = std::min<std::size_t>(64 - used, count);
        std::memcpy(buffer_.data() + used, in, take);
        used += take;
        in += take;
        count -= take;
        if (used == 64) {
            Transform(buffer_.data());
            used = 0;
        }
    }
}

void MD5::Update(std::istream& stream) {
    char block[1024];
    // The last short read fails but still delivers bytes, which gcount catches: 1500 bytes arrive
    // as 1024 and 476.
    while (stream.read(block, sizeof block) || stream.gcount() > 0) {
        Update(block, static_cast<std::size_t>(stream.gcount()));
    }
}

void MD5::Finish() {
    if (finished_) return;
    // Saved first, because the padding passes through Update and raises bitCount_.
    const std::uint64_t bits = bitCount_;
    std::uint8_t padding[72] = {0x80};
    const std::size_t used = (bits / 8) % 64;
    // Leaves exactly 8 bytes free for the length. With 3 bytes used, 53 are added; with 60 used,
    // 60 are added and spill into another block. The count runs from 1 to 64, so the 0x80 marker
    // is always included.
    const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    Update(padding, padLength);
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Update(length, 8);
    for (int i = 0; i < 16; ++i) digest_[i] = static_cast<std::uint8_t>(state_[i / 4] >> (8 * (i % 4)));
    // Set last, since Update returns early once it is true.
    finished_ = true;
}

std::array<std::uint8_t, 16> MD5::Digest() {
    Finish();
    return digest_;
}

std::string MD5::HexDigest() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : Digest()) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

void MD5::Transform(const std::uint8_t block[64]) {
    std::uint32_t words[16];
    for (std::size_t i = 0; i < 16; ++i) {
        // The top byte is cast before shifting because a value of 0x80 or more would not fit a
        // signed int.
        words[i] = block[i * 4] | (block[i * 4 + 1] << 8) | (block[i * 4 + 2] << 16) |
                   (static_cast<std::uint32_t>(block[i * 4 + 3]) << 24);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d), g = i;
        } else if (i < 32) {
            // Each round reads the words in another order: here step 16 takes word 1 and step 17
            // word 6.
            f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d, g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d), g = (7 * i) % 16;
        }
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSines[i] + words[g], kShifts[i]);
        a = next;
    }
    // Adding to the old state chains the blocks; the unsigned sums wrap at 32 bits as the
    // algorithm requires.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

std::string Md5Hex(std::string_view text) { return MD5(text).HexDigest(); }
