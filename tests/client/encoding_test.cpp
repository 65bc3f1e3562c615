/*
 * Checks the text conversions between wide strings, UTF-8 and GBK, then Base64 and MD5, against
 * fixed expected values. The GBK and UTF-8 samples are written as escaped bytes, so they do not
 * depend on the encoding of the source. The conversions differ in how they treat bad input: some
 * stop before it, some replace it and one passes it through.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/base64.h"
#include "client/md5.h"
#include "client/text_encoding.h"

namespace {

const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";           // 中文 in GBK
const std::string kUtf8ZhongWen = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8
const std::string kGbkFullWidthAB = "\xA3\xC1\xA3\xC2";        // Ａ Ｂ in GBK

TEST(TextEncoding, WideAndNarrowRoundTrip) {
    EXPECT_EQ(WideToAnsi(L"\u4E2D\u6587"), kUtf8ZhongWen);
    EXPECT_EQ(AnsiToWide(kUtf8ZhongWen), L"\u4E2D\u6587");
    EXPECT_EQ(AnsiToWide(WideToAnsi(L"a\U0001F600z")), L"a\U0001F600z");
}

TEST(TextEncoding, ConversionsStopBeforeBadInput) {
    // A lone surrogate ends the result: "ab" is kept, and "cd" is dropped although it is valid.
    EXPECT_EQ(WideToAnsi(std::wstring(L"ab") + wchar_t(0xD800) + L"cd"), "ab");
    // The literal is in two parts because the c and d would otherwise be read as further digits of
    // the \xFF escape.
    EXPECT_EQ(AnsiToWide("ab\xFF"
                         "cd"),
              L"ab");
    EXPECT_EQ(AnsiToWide("ab\xC0\xAF"), L"ab");  // overlong "/"
}

TEST(TextEncoding, Utf8AndAnsiRepairInvalidBytes) {
    EXPECT_EQ(Utf8ToAnsi(kUtf8ZhongWen), kUtf8ZhongWen);
    // Here the bad byte turns into U+FFFD, which is EF BF BD in UTF-8, and the conversion goes on
    // to the y.
    EXPECT_EQ(AnsiToUtf8("x\xFFy"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf8ToAnsi(""), "");
}

TEST(TextEncoding, GbkConversions) {
    EXPECT_EQ(Utf8ToGbk(kUtf8ZhongWen.data(), kUtf8ZhongWen.size()), kGbkZhongWen);
    EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80", 4), "?");  // no GBK form
    EXPECT_EQ(GbkToUtf8(kGbkZhongWen.data(), kGbkZhongWen.size()), kUtf8ZhongWen);
    EXPECT_EQ(GbkToUtf8("\xA1\xC1", 2), "\xC3\x97");  // multiplication sign
    // A length of 0 does not mean empty text: the string is taken up to its terminator.
    EXPECT_EQ(GbkToUtf8("ab", 0), "ab");
    EXPECT_EQ(GbkToUtf8("a\xD6", 2), "a\xEF\xBF\xBD");  // lead byte without its pair
}

TEST(TextEncoding, GbkClassification) {
    struct Case {
        std::string bytes;
        bool isGbk;
        bool hasChinese;
    };
    // The two answers are independent. Full-width letters are valid GBK but not Chinese, while a
    // lone D6 is not valid GBK and still counts as Chinese.
    const std::vector<Case> cases = {
        {kGbkZhongWen, true, true}, {"plain ascii", true, false}, {kGbkFullWidthAB, true, false}, {"\xD6", false, true},
        {"", true, false},          {"\xA3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(IsGbkText(c.bytes.c_str()), c.isGbk);
        EXPECT_EQ(HasGbkChinese(c.bytes.c_str()), c.hasChinese);
    }
    EXPECT_FALSE(HasGbkChinese(nullptr));
}

TEST(TextEncoding, WireTextKeepsUtf8AndConvertsGbk) {
    EXPECT_EQ(ToWireText(kGbkZhongWen), kUtf8ZhongWen);
    // Text already in UTF-8 comes out unchanged, so converting the result a second time does no
    // harm.
    EXPECT_EQ(ToWireText(kUtf8ZhongWen), kUtf8ZhongWen);
    EXPECT_EQ(ToWireText("plain"), "plain");
    EXPECT_EQ(ToWireText(""), "");
    EXPECT_EQ(ToWireText(kGbkFullWidthAB), "\xEF\xBC\xA1\xEF\xBC\xA2");
    EXPECT_EQ(ToWireText("\xFF\xFF"), "\xFF\xFF");  // neither: passed through
}

TEST(TextEncoding, ConversionsRunConcurrently) {
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed, and the vector is read after
    // the join.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (ToWireText(kGbkZhongWen) != kUtf8ZhongWen) ++failures[t];
                if (Utf8ToGbk(kUtf8ZhongWen.data(), kUtf8ZhongWen.size()) != kGbkZhongWen) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(TextEncoding, ReplaceAll) {
    struct Case {
        std::wstring text, pattern, replacement, expected;
    };
    // Replaced text is not searched again: "xx" with x replaced by xx ends at "xxxx" instead of
    // growing without end. An empty pattern changes nothing.
    const std::vector<Case> cases = {
        {L"[a],[b]", L"],[", L"\\", L"[a\\b]"},
        {L"aaaa", L"aa", L"a", L"aa"},
        {L"abc", L"", L"x", L"abc"},
        {L"xx", L"x", L"xx", L"xxxx"},
    };
    // Each case is copied because ReplaceAll works in place.
    for (Case c : cases) {
        ReplaceAll(c.text, c.pattern, c.replacement);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(Base64, Vectors) {
    // The lengths cover each remainder by three: "a" needs two padding signs, "ab" one and "abc"
    // none. FB FF begins with the six-bit values 62 and 63, which are + and /.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"foob", "Zm9vYg=="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(Base64Encode(input), expected);
}

TEST(Md5, Rfc1321Suite) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Md5Hex(input), expected);
        std::istringstream stream(input);
        EXPECT_EQ(MD5(stream).HexDigest(), expected);
    }
}

TEST(Md5, IncrementalEqualsWhole) {
    const std::string text(5000, 'x');
    MD5 pieces;
    // Pieces of 63 bytes are one short of MD5's 64-byte block, so they keep crossing block
    // boundaries. 5000 is 79 times 63 plus 23, and substr cuts the last piece to those 23.
    for (std::size_t at = 0; at < text.size(); at += 63) pieces.Update(std::string_view(text).substr(at, 63));
    EXPECT_EQ(pieces.HexDigest(), Md5Hex(text));
    const auto digest = MD5("abc").Digest();
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

}  // namespace
