/*
 * Converts raw bytes to and from hex and Base64, computes digests and checks texts. libsodium does
 * the encoding, the random bytes and the digest of secrets; OpenSSL does MD5, where a context from
 * newMd5 is fed and then closed by finishMd5. Failures come back as an empty optional, but
 * md5OfBytes returns an empty string.
 */
#include "server/codec.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <fstream>
#include <memory>
#include <vector>

namespace marlet::server {

namespace {
std::string toHex(const unsigned char* bytes, size_t size) {
    // sodium_bin2hex also writes a terminating zero, hence the extra character that is dropped
    // again below: 16 bytes need 33 and leave 32.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newMd5() {
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return DigestContext(nullptr, &EVP_MD_CTX_free);
    return ctx;
}

std::optional<std::string> finishMd5(EVP_MD_CTX* ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &length) != 1) return std::nullopt;
    return toHex(digest, length);
}
}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out(text.size(), '\0');
    size_t length = 0;
    const char* end = nullptr;
    // Because `end` is passed, the decoder can stop at a foreign character without reporting an
    // error; the comparison with the end of the text is what refuses trailing characters.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string encodeBase64(std::string_view bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating zero: 5 bytes give 9, cut here to 8.
    out.resize(out.size() - 1);
    return out;
}

std::optional<std::string> md5OfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    auto ctx = newMd5();
    if (!in || !ctx) return std::nullopt;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and fails the stream, yet its bytes still count: a
        // file of 70000 bytes comes as 65536 and then 4464.
        if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount())) != 1)
            return std::nullopt;
    }
    // The loop also ends on a read error, and a digest of half a file must not pass for the whole.
    if (!in.eof()) return std::nullopt;
    return finishMd5(ctx.get());
}

std::string md5OfBytes(std::string_view bytes) {
    auto ctx = newMd5();
    if (!ctx || EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) return {};
    return finishMd5(ctx.get()).value_or(std::string());
}

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return toHex(raw.data(), raw.size());
}

// No key goes in, so the same secret gives the same 64 hex digits each time and digests can be
// compared.
std::string digestHex(std::string_view secret) {
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    return toHex(digest, sizeof digest);
}

bool equalConstantTime(std::string_view a, std::string_view b) {
    // The sizes must agree first, as sodium_memcmp reads the same count from both. Its time does
    // not depend on where the contents differ.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // Sequence length and the range its second byte must fall in (excludes overlong forms,
        // surrogates and code points above U+10FFFF).
        size_t length = 1;
        unsigned char low = 0x80, high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Must come before the loop, which reads up to text[i + length - 1]. A lone C3 at the end
        // of the text is refused here.
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            // Only the second byte has a narrowed range: E0 80 80 fails because 80 is below A0,
            // while E2 82 AC passes.
            if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace marlet::server
