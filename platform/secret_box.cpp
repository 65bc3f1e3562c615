/*
 * Seals and opens short texts with libsodium's secretbox under a DataKey. Seal draws a nonce and
 * puts it in front of the tag and ciphertext; Open takes it back from there, so the blob and its
 * key are enough. Random, Seal and Open start libsodium first.
 */
#include "platform/secret_box.h"

#include <sodium.h>

#include <stdexcept>

namespace platform {
namespace {

static_assert(DataKey::kSize == crypto_secretbox_KEYBYTES);

void EnsureSodium() {
    // The static runs the initialisation once, even with several threads. A result of 1 means it
    // had been done before, so only a negative one is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

DataKey DataKey::Random() {
    EnsureSodium();
    Bytes bytes;
    crypto_secretbox_keygen(bytes.data());
    DataKey key(bytes);
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

DataKey::~DataKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::string DataKey::ToHex() const {
    std::string hex(kSize * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes_.data(), bytes_.size());
    hex.pop_back();
    return hex;
}

std::optional<DataKey> DataKey::FromHex(std::string_view hex) {
    Bytes bytes;
    std::size_t length = 0;
    // Exactly 64 hex digits pass; 62 would decode to 31 bytes and are refused.
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0 ||
        length != kSize || hex.size() != kSize * 2)
        return std::nullopt;
    DataKey key(bytes);
    sodium_memzero(bytes.data(), bytes.size());
    return key;
}

std::string Seal(const DataKey& key, std::string_view clear) {
    EnsureSodium();
    // The nonce adds 24 bytes and the tag 16, so a 5-byte text gives a 45-byte blob.
    std::string blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, Bytes(clear), clear.size(), out, key.bytes().data());
    return blob;
}

std::optional<std::string> Open(const DataKey& key, std::string_view blob) {
    EnsureSodium();
    // Must come before the subtraction below, which would wrap round for a shorter blob. Exactly
    // 40 bytes can be a sealed empty text.
    if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    std::string_view sealed = blob.substr(crypto_secretbox_NONCEBYTES);
    std::string clear(sealed.size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), Bytes(sealed), sealed.size(),
                                   Bytes(blob), key.bytes().data()) != 0)
        return std::nullopt;
    return clear;
}

}  // namespace platform
