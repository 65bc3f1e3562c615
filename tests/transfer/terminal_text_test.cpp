/*
 * Checks that TerminalSafe escapes characters able to steer a terminal or reorder its text, and
 * passes other text through unchanged.
 */
#include "transfer/cli/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalSafe, ControlCharactersAreShownEscaped) {
    const struct {
        // A std::string, not a char pointer, so that the embedded NUL survives.
        std::string text;
        std::string shown;
    } cases[] = {
        {"report 2024.pdf", "report 2024.pdf"},
        {"中文 文件.bin", "中文 文件.bin"},
        {"\x1b]0;owned\x07name", "\\x1b]0;owned\\x07name"},
        {"a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"erase\xc2\x9bK", "erase\\u009bK"},
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\xc2\xa0"},
        {"photo\xe2\x80\xaegpj.exe", "photo\\u202egpj.exe"},
        {"\xe2\x80\xaa\xe2\x80\xac\xe2\x81\xa6\xe2\x81\xa9", "\\u202a\\u202c\\u2066\\u2069"},
        {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
        {"emoji \xf0\x9f\x98\x80", "emoji \xf0\x9f\x98\x80"},
        // Not UTF-8: a lone C1 byte, an overlong ESC, a cut sequence, a surrogate.
        {"\x9bK", "\\x9bK"},
        {"\xc0\x9b", "\\xc0\\x9b"},
        {"cut\xe2\x80", "cut\\xe2\\x80"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalSafe(c.text), c.shown) << c.shown;
}

}  // namespace
