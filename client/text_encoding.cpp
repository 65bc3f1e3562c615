/*
 * Converts text between wide characters, UTF-8 and GBK. DecodeUtf8 is the base of the UTF-8 side:
 * the strict functions stop or fail at its first refusal, while the lenient path puts U+FFFD in
 * place of the bad byte and goes on. GBK work goes through iconv with UTF-32LE as the middle form,
 * one descriptor per call. ToWireText joins both sides by testing for UTF-8 first and converting
 * from GBK only when that test fails.
 */
#include "client/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

// The text must not be empty, because the lead byte is read before any length check; the callers
// here loop only while text remains.
std::optional<Decoded> DecodeUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    // The lead byte's high bits give the length, and minimum is the smallest code point that needs
    // that many bytes. It exposes overlong forms: C0 80 decodes to 0, which is below 0x80, and is
    // refused.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits. For E4 BD A0 the value goes from 0x4 to 0x13D to
        // 0x4F60.
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{cp, length};
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One iconv descriptor owned by one call, so conversions never share state across threads.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open reports failure
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts all of in; on an unconvertible input unit returns false with the position left
    // at that unit. Output grows as needed.
    bool convert(const char*& in, std::size_t& inLeft, std::string& out) {
        while (inLeft > 0) {
            char buffer[256];
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);
            // A full buffer (E2BIG) is no failure: the input position has moved on, and the next
            // pass continues with an empty buffer. An invalid or cut-off sequence ends the
            // conversion, with the output so far kept in out.
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            in = inPtr;
            out.append(buffer, outPtr - buffer);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

bool IsEncodable(char32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes UTF-8, replacing each invalid byte with U+FFFD.
std::u32string DecodeUtf8Lenient(std::string_view text) {
    std::u32string out;
    while (!text.empty()) {
        const auto decoded = DecodeUtf8(text);
        out += decoded ? decoded->codePoint : kReplacement;
        // Only one byte is skipped after a failure, so a valid character right behind it survives:
        // E4 BD 41 gives two U+FFFD and then "A".
        text.remove_prefix(decoded ? decoded->length : 1);
    }
    return out;
}

std::string RepairUtf8(std::string_view text) {
    std::string out;
    for (char32_t cp : DecodeUtf8Lenient(text)) AppendUtf8(out, cp);
    return out;
}

// Converts one GBK double-byte character; nullopt when the pair has no meaning in GBK.
std::optional<char32_t> GbkPairToCodePoint(Iconv& toUtf32, const char* pair) {
    const char* in = pair;
    std::size_t inLeft = 2;
    std::string out;
    // Exactly one UTF-32 unit is accepted, so a pair that converts to more than one character is
    // refused as well.
    if (!toUtf32.convert(in, inLeft, out) || out.size() != 4) return std::nullopt;
    char32_t cp = 0;
    // The unit is little-endian, so it is put together from the last byte down: 60 4F 00 00
    // becomes 0x4F60.
    for (int i = 3; i >= 0; --i) cp = (cp << 8) | static_cast<unsigned char>(out[i]);
    return cp;
}

}  // namespace

std::string WideToAnsi(std::wstring_view text) {
    std::string out;
    for (wchar_t ch : text) {
        // Each wchar_t is taken as a whole code point; surrogates are not combined, so one ends
        // the output.
        const auto cp = static_cast<char32_t>(ch);
        if (!IsEncodable(cp)) break;
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring AnsiToWide(std::string_view text) {
    std::wstring out;
    while (!text.empty()) {
        const auto decoded = DecodeUtf8(text);
        if (!decoded) break;
        out += static_cast<wchar_t>(decoded->codePoint);
        text.remove_prefix(decoded->length);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view text) { return RepairUtf8(text); }

std::string AnsiToUtf8(std::string_view text) { return RepairUtf8(text); }

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const auto decoded = DecodeUtf8(text);
        if (!decoded) return false;
        text.remove_prefix(decoded->length);
    }
    return true;
}

std::string Utf8ToGbk(const char* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) return {};
    const std::u32string codePoints = DecodeUtf8Lenient(std::string_view(bytes, count));
    // Naming the byte order keeps iconv from expecting or writing a byte order mark, and it must
    // match the low-byte-first layout of unit below.
    Iconv toGbk("GBK", "UTF-32LE");
    std::string out;
    if (!toGbk.valid()) return out;
    std::string utf32;
    for (char32_t cp : codePoints) {
        char unit[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                        static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        const char* in = unit;
        std::size_t inLeft = sizeof unit;
        std::string converted;
        // Characters are converted one at a time so that a failure costs a single "?" and not the
        // rest of the text. U+FFFD is never offered to iconv, as it marks the invalid bytes.
        if (cp != kReplacement && toGbk.convert(in, inLeft, converted)) {
            out += converted;
        } else {
            out += '?';
        }
    }
    return out;
}

bool IsGbkText(const char* text) {
    if (text == nullptr) return false;
    Iconv toUtf32("UTF-32LE", "GBK");
    if (!toUtf32.valid()) return false;
    const char* in = text;
    std::size_t inLeft = std::strlen(text);
    std::string out;
    return toUtf32.convert(in, inLeft, out);
}

bool HasGbkChinese(const char* text) {
    if (text == nullptr) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        if (*p <= 0xA0) {
            ++p;
        } else if (*p == 0xA3) {
            ++p;
            // A lone 0xA3 at the end has no second byte; without this check the next step would
            // pass the terminator.
            if (*p == 0) break;
            ++p;
        } else {
            return true;
        }
    }
    return false;
}

std::string GbkToUtf8(const char* bytes, std::size_t count) {
    if (bytes == nullptr) return {};
    if (count == 0) return std::string(bytes);
    Iconv toUtf32("UTF-32LE", "GBK");
    std::string out;
    std::size_t i = 0;
    while (i < count) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        std::optional<char32_t> cp;
        // A last byte without a partner, or a missing converter, leaves cp empty and yields
        // U+FFFD. With a partner, C4 E3 gives U+4F60, written as E4 BD A0.
        if (i + 1 < count && toUtf32.valid()) cp = GbkPairToCodePoint(toUtf32, bytes + i);
        AppendUtf8(out, cp.value_or(kReplacement));
        i += 2;
    }
    return out;
}

std::string ToWireText(const char* text) {
    if (text == nullptr) return {};
    const std::string_view view(text);
    // UTF-8 has to be tested first: many UTF-8 sequences also pass as GBK, and converting them
    // would garble text that was already right.
    if (IsValidUtf8(view) || !IsGbkText(text)) return std::string(view);
    return GbkToUtf8(text, view.size());
}

std::string ToWireText(const std::string& text) { return ToWireText(text.c_str()); }

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
    if (pattern.empty()) return;
    std::size_t pos = 0;
    while ((pos = text.find(pattern, pos)) != std::wstring::npos) {
        text.replace(pos, pattern.size(), replacement);
        // Stepping over the inserted text also guarantees an end: replacing "a" with "aa" would
        // otherwise match forever.
        pos += replacement.size();
    }
}
