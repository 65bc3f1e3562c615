/*
 * Copies text character by character and replaces what could act on the terminal with visible
 * escapes. Each turn takes at least one byte off the front, so broken input cannot stall the loop.
 */
#include "transfer/cli/terminal_text.h"

#include "client/display_name.h"
#include "client/text_encoding.h"

#include <cstdint>
#include <cstdio>

namespace {

std::string Escape(const char* format, unsigned int value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::optional<Decoded> decoded = DecodeUtf8(text);
        if (!decoded) {
            // Only one byte is dropped, so decoding resumes right behind it. The cast keeps a
            // signed char from printing as "\xffffffff".
            shown += Escape("\\x%02x", static_cast<std::uint8_t>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        const auto [codePoint, length] = *decoded;
        if (!IsHidingCharacter(codePoint)) {
            shown.append(text.substr(0, length));
        } else if (codePoint < 0x80) {
            shown += Escape("\\x%02x", static_cast<unsigned int>(codePoint));
        } else {
            shown += Escape("\\u%04x", static_cast<unsigned int>(codePoint));
        }
        text.remove_prefix(length);
    }
    return shown;
}
