/*
 * Checks that a name from the server is displayed without characters that could reorder, break or
 * pad it.
 */
#include "client/display_name.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayName, NamesCannotDisguiseWhatTheyAre) {
    // Each direction mark or control character becomes one U+FFFD, so \r\n gives two. Sixty spaces
    // shrink to one.
    const struct {
        std::wstring remote;
        std::wstring shown;
    } cases[] = {
        {L"报告 2024.pdf", L"报告 2024.pdf"},
        {L"旅行  照片 🏖.jpg", L"旅行  照片 🏖.jpg"},  // two spaces are a name's own
        {L"invoice\u202Efdp.exe", L"invoice\uFFFDfdp.exe"},
        {L"a\u2066b\u2069c\u200Fd\u061C", L"a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
        {L"line\r\nbreak\tand\x1b[31mred\x7f\x85", L"line\uFFFD\uFFFDbreak\uFFFDand\uFFFD[31mred\uFFFD\uFFFD"},
        {L"invoice.pdf" + std::wstring(60, L' ') + L".exe", L"invoice.pdf .exe"},
        {std::wstring(5, L' '), L" "},
        {L"", L""},
    };
    for (const auto& [remote, shown] : cases) EXPECT_EQ(DisplayName(remote), shown);
}

}  // namespace
