#pragma once

// Authenticated encryption of short secrets with a 256-bit key (XSalsa20-Poly1305). A sealed
// blob is the random nonce followed by the ciphertext with its authentication tag.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DataKey {
public:
    static constexpr std::size_t kSize = 32;
    using Bytes = std::array<unsigned char, kSize>;

    static DataKey Random();
    explicit DataKey(const Bytes& bytes) : bytes_(bytes) {}
    DataKey(const DataKey&) = default;
    DataKey& operator=(const DataKey&) = default;
    ~DataKey();

    const Bytes& bytes() const { return bytes_; }
    std::string ToHex() const;
    static std::optional<DataKey> FromHex(std::string_view hex);

private:
    Bytes bytes_{};
};

// `clear` sealed under `key` with a fresh random nonce (binary bytes).
std::string Seal(const DataKey& key, std::string_view clear);

// The clear text of `blob`, or nothing when it is too short, was altered or was sealed under
// another key.
std::optional<std::string> Open(const DataKey& key, std::string_view blob);

}  // namespace platform
