// Attribute values, image descriptions, nine-patch geometry and text markup.
#include "duilib/UIImageDesc.h"
#include "duilib/UIMarkup.h"
#include "duilib/UIParse.h"

#include <gtest/gtest.h>

#include <map>

using namespace DuiLib;

// Eight digits are read as alpha, red, green, blue; six digits get alpha FF, so #5A5A5A becomes
// 0xFF5A5A5A. The # is optional, a leading blank and lower case are accepted. A wrong digit count
// or a non-hex digit yields 0, which a caller cannot tell from a written fully transparent black.
TEST(ParseColor, ReadsArgbAndOpaqueRgb) {
    struct Case {
        const wchar_t* text;
        DWORD expected;
    } cases[] = {
        {L"#FFC1E3FF", 0xFFC1E3FF},
        {L"#5A5A5A", 0xFF5A5A5A},
        {L"FF000000", 0xFF000000},
        {L"#00FFFFFF", 0x00FFFFFF},
        {L"#808080", 0xFF808080},
        {L" #ff1e6fd9", 0xFF1E6FD9},
        {L"#12345", 0},
        {L"", 0},
        {L"#GG0000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColor(c.text), c.expected) << std::wstring(c.text).size();
}

// The result always has the requested four entries here: missing values are filled with zeros at
// the end. Text that is no number takes no slot, so in "-3,5,x,7" the 7 moves up to third place
// and the fourth becomes 0.
TEST(ParseInts, AcceptsBlanksCommasAndMissingValues) {
    struct Case {
        const wchar_t* text;
        std::vector<int> expected;
    } cases[] = {
        {L"2, 2, 0, 0", {2, 2, 0, 0}},
        {L"2,15,2,2", {2, 15, 2, 2}},
        {L"4,4", {4, 4, 0, 0}},
        {L"-3,5,x,7", {-3, 5, 7, 0}},
        {L"", {0, 0, 0, 0}},
        {L" 17 , 12 ,0,0", {17, 12, 0, 0}},
        // Beyond any screen: held at the bound, so that widths and sums of them stay in range.
        {L"24444444444444444444,-99999999999,16777216,16777217",
         {kMaxAttributeNumber, -kMaxAttributeNumber, kMaxAttributeNumber, kMaxAttributeNumber}},
    };
    // The last two numbers of the long row differ by one and both read as the bound, so the bound
    // is at most 16777216. Digits too many for an int are held there too and do not wrap.
    for (const auto& c : cases) EXPECT_EQ(ParseInts(c.text, 4), c.expected);
}

TEST(ForEachAttribute, SplitsListsAsTheProgramWritesThem) {
    std::map<std::wstring, std::wstring> got;
    // The value of bkimage is itself an attribute list. Inside double quotes the single quotes are
    // plain characters, so the inner text arrives whole and can be parsed again as an image
    // description.
    ForEachAttribute(
        L"name=\"LIST_FILE_NAME\" width=\"184\"  minwidth=\"2\" "
        L"bkimage=\"file='a.png' dest='9,6,41,38'\"",
        [&](const std::wstring& k, const std::wstring& v) { got[k] = v; });
    EXPECT_EQ(got[L"name"], L"LIST_FILE_NAME");
    EXPECT_EQ(got[L"width"], L"184");
    EXPECT_EQ(got[L"minwidth"], L"2");
    EXPECT_EQ(got[L"bkimage"], L"file='a.png' dest='9,6,41,38'");
}

TEST(ForEachAttribute, StopsAtAnUnterminatedValue) {
    std::vector<std::wstring> names;
    // The callback runs as each pair is completed: a has already been reported when the missing
    // quote ends the scan, and b is not reported with a partial value.
    ForEachAttribute(L"a=\"1\" b=\"2", [&](const std::wstring& k, const std::wstring&) { names.push_back(k); });
    EXPECT_EQ(names, std::vector<std::wstring>{L"a"});
}

TEST(ForEachAttribute, QuotedValuesReadBackWhole) {
    // The values mix both kinds of quote, doubled single quotes and nothing at all, which are the
    // texts where the end of a quoted value is easiest to misplace.
    const std::wstring values[] = {L"/home/李雷/O'Brien 的照片.jpg", L"'", L"''", L"say \"hi\" 😀", L"", L"a.png"};
    for (const std::wstring& value : values) {
        std::map<std::wstring, std::wstring> got;
        // The dest after the value shows that the scan stops at the right quote: if the value
        // ended too early or too late, dest would be lost or changed as well.
        ForEachAttribute(L"file=" + QuoteAttributeValue(value) + L" dest='1,2,3,4'",
                         [&](const std::wstring& k, const std::wstring& v) { got[k] = v; });
        EXPECT_EQ(got[L"file"], value);
        EXPECT_EQ(got[L"dest"], L"1,2,3,4");
        // The image parser has to read the same quoting, so that a path with an apostrophe can be
        // placed in a description.
        EXPECT_EQ(ParseImageDesc(L"file=" + QuoteAttributeValue(value)).file, value);
    }
    // Written by hand in the skins: an empty value is still empty, whatever follows it.
    std::map<std::wstring, std::wstring> got;
    ForEachAttribute(L"normalimage=\"file='' \" selectedimage=\"file=''\"",
                     [&](const std::wstring& k, const std::wstring& v) { got[k] = v; });
    // The blank before the closing double quote belongs to the value and is kept.
    EXPECT_EQ(got[L"normalimage"], L"file='' ");
    EXPECT_EQ(got[L"selectedimage"], L"file=''");
}

// A text without attributes is taken as the file name itself. In the attribute form, blanks
// before, between and after the pairs are skipped, and an empty file is valid.
TEST(ImageDesc, ParsesEveryFormTheSkinsUse) {
    struct Case {
        const wchar_t* text;
        std::wstring file;
        RECT source;
        RECT dest;
        RECT corner;
        // These flags tell a rectangle that was left out from one written as zeros, as both leave
        // the same RECT.
        bool hasSource;
        bool hasDest;
    } cases[] = {
        {L"win_float_bk.png", L"win_float_bk.png", {}, {}, {}, false, false},
        {L"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'",
         L"tree_expand.png",
         {0, 0, 9, 9},
         {4, 4, 13, 13},
         {},
         true,
         true},
        {L" file='CheckBox.png'  source='0,0,13,13'  dest='2,2,15,15'",
         L"CheckBox.png",
         {0, 0, 13, 13},
         {2, 2, 15, 15},
         {},
         true,
         true},
        {L"file='progressBG.png' corner='2,2,2,2'", L"progressBG.png", {}, {}, {2, 2, 2, 2}, false, false},
        {L"file='' ", L"", {}, {}, {}, false, false},
        {L"file='downlist_download.png' ", L"downlist_download.png", {}, {}, {}, false, false},
    };
    for (const auto& c : cases) {
        TImageDesc d = ParseImageDesc(c.text);
        EXPECT_EQ(d.file, c.file);
        EXPECT_EQ(d.source, c.source);
        EXPECT_EQ(d.dest, c.dest);
        EXPECT_EQ(d.corner, c.corner);
        EXPECT_EQ(d.hasSource, c.hasSource);
        EXPECT_EQ(d.hasDest, c.hasDest);
    }
    TImageDesc faded = ParseImageDesc(L"file='a.png' fade='128' mask='#FFFF00FF' hole='true'");
    EXPECT_EQ(faded.fade, 128);
    // The mask goes by the colour rules of ParseColor, with its alpha digits kept.
    EXPECT_EQ(faded.mask, 0xFFFF00FFu);
    EXPECT_TRUE(faded.hole);
}

TEST(ImageDesc, DestIsRelativeToTheControl) {
    RECT control{100, 50, 200, 95};
    // dest is an offset from the control's top left corner, not a size: 100 + 9 = 109 and 50 + 6 =
    // 56 for the near corner, 100 + 41 = 141 and 50 + 38 = 88 for the far one.
    EXPECT_EQ(ImageDestRect(ParseImageDesc(L"file='a.png' dest='9,6,41,38'"), control), (RECT{109, 56, 141, 88}));
    // Without a dest the image covers the whole control.
    EXPECT_EQ(ImageDestRect(ParseImageDesc(L"file='a.png'"), control), control);
}

TEST(NinePatch, CornersKeepTheirSizeEdgesAndCentreStretch) {
    // The corner values are widths and heights in the order left, top, right, bottom, so 2,3,2,3
    // cuts the 10 x 10 source at x 2 and 8 and at y 3 and 7.
    auto pieces = NinePatchPieces({0, 0, 10, 10}, {0, 0, 100, 40}, {2, 3, 2, 3}, false);
    ASSERT_EQ(pieces.size(), 9u);
    // Row by row: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    EXPECT_EQ(pieces[0].source, (RECT{0, 0, 2, 3}));
    EXPECT_EQ(pieces[0].dest, (RECT{0, 0, 2, 3}));
    EXPECT_EQ(pieces[1].dest, (RECT{2, 0, 98, 3}));
    EXPECT_EQ(pieces[2].dest, (RECT{98, 0, 100, 3}));
    EXPECT_EQ(pieces[4].source, (RECT{2, 3, 8, 7}));
    // The centre grows from 6 x 4 to 96 x 34, while the border strips keep their 2 and 3 pixels of
    // thickness.
    EXPECT_EQ(pieces[4].dest, (RECT{2, 3, 98, 37}));
    EXPECT_EQ(pieces[8].dest, (RECT{98, 37, 100, 40}));
}

TEST(NinePatch, EdgeCases) {
    struct Case {
        RECT source, dest, corner;
        bool hole;
        size_t pieces;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0, 50, 20}, {}, false, 1},            // no corners: one stretched piece
        {{0, 0, 10, 10}, {0, 0, 50, 20}, {2, 2, 2, 2}, true, 8},   // hole leaves the centre out
        {{0, 0, 10, 10}, {0, 0, 50, 10}, {2, 2, 0, 0}, false, 4},  // fill image: corners on one side
        {{0, 0, 10, 10}, {0, 0, 0, 10}, {2, 2, 2, 2}, false, 0},   // empty destination draws nothing
        {{0, 0, 10, 10}, {0, 0, 3, 3}, {2, 2, 2, 2}, false, 4},    // corners shrink to fit
    };
    // Pieces without area are left out of the list. Corners 2,2,0,0 give two columns and two rows,
    // so 4 pieces; in a 3 x 3 destination the shrunk corners leave no middle, so only the 4
    // corners remain.
    for (const auto& c : cases) EXPECT_EQ(NinePatchPieces(c.source, c.dest, c.corner, c.hole).size(), c.pieces);
    // Shrunk corners never overlap and still cover the destination.
    auto small = NinePatchPieces({0, 0, 10, 10}, {0, 0, 3, 3}, {2, 2, 2, 2}, false);
    int area = 0;
    for (const auto& p : small) area += p.dest.Width() * p.dest.Height();
    // Nine is 3 x 3: a gap would lower the sum and an overlap would raise it.
    EXPECT_EQ(area, 9);
}

TEST(Markup, ParsesTheTagsTheProgramUses) {
    // Spaces and images become runs of their own between the text runs, and for an image run the
    // text field holds the file name.
    auto runs = ParseMarkup(L"<f 0>文件名</f><x 10><i order_up.png>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].kind, TMarkupRun::Text);
    EXPECT_EQ(runs[0].text, L"文件名");
    EXPECT_EQ(runs[0].font, 0);
    EXPECT_EQ(runs[1].kind, TMarkupRun::Space);
    EXPECT_EQ(runs[1].space, 10);
    EXPECT_EQ(runs[2].kind, TMarkupRun::Image);
    EXPECT_EQ(runs[2].text, L"order_up.png");

    runs = ParseMarkup(L"<x 20><c #808080>签名</c>尾");
    ASSERT_EQ(runs.size(), 3u);
    // Six digits become opaque here as well.
    EXPECT_EQ(runs[1].color, 0xFF808080u);
    // Closing the tag restores the earlier state; colour 0 means that none was set.
    EXPECT_EQ(runs[2].color, 0u);

    runs = ParseMarkup(L"<b>粗<u>下划</u></b>普通<i>斜</i>");
    // A new run starts wherever the style changes, so the nested underline splits the bold text in
    // two.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold && runs[1].underline);
    EXPECT_FALSE(runs[2].bold || runs[2].underline);
    // The i tag has two meanings: with an argument it inserts an image, without one it turns on
    // italics.
    EXPECT_TRUE(runs[3].italic);
}

TEST(Markup, StripsAndSurvivesBrokenText) {
    struct Case {
        const wchar_t* text;
        const wchar_t* plain;
    } cases[] = {
        {L"<f 0>大小</f><x 10>", L"大小"},
        {L"a<unknown>b</unknown>c", L"abc"},
        {L"open <b", L"open "},
        {L"no tags", L"no tags"},
        {L"</b></b>x", L"x"},
    };
    // Unknown tags vanish but the text between them stays. A tag that is never closed swallows the
    // rest of the string, and surplus closing tags do nothing.
    for (const auto& c : cases) EXPECT_EQ(StripMarkup(c.text), c.plain);
}

TEST(Markup, EscapedTextReadsBackAsItIs) {
    // Names a user of the service may choose, each of which means something to the parser.
    for (const std::wstring name :
         {L"<c #FF0000>x</c>", L"{b}", L"<b>", L"a<<b", L"<", L"x > y", L"<i a.png>", L"</f>文件", L"<x 20>"}) {
        auto runs = ParseMarkup(EscapeMarkup(name));
        // One run for the whole name means that no part of it was taken as a tag or split off.
        ASSERT_EQ(runs.size(), 1u) << name;
        EXPECT_EQ(runs[0].kind, TMarkupRun::Text);
        EXPECT_EQ(runs[0].text, name);
        EXPECT_FALSE(runs[0].bold || runs[0].italic || runs[0].underline);
        EXPECT_EQ(runs[0].color, 0u);
        // A font of -1 means that no font tag was in force; 0 is a real index, as the f 0 tag
        // shows.
        EXPECT_EQ(runs[0].font, -1);
    }
    // Empty text gives no run at all, not one empty run.
    EXPECT_TRUE(ParseMarkup(EscapeMarkup(L"")).empty());
    // "<<" inside marked-up text is one literal "<"; ">" and "{" were never special.
    EXPECT_EQ(StripMarkup(L"<b>1 << 2</b> >> {3}"), L"1 < 2 >> {3}");
}

TEST(Markup, SpacesStayWithinTheirBounds) {
    struct Case {
        const wchar_t* text;
        int space;
    } cases[] = {{L"<x 10>", 10}, {L"<x -5>", 0}, {L"<x 2147483647>", kMaxMarkupSpace}, {L"<x>", 0}};
    for (const auto& c : cases) {
        auto runs = ParseMarkup(c.text);
        ASSERT_EQ(runs.size(), 1u) << c.text;
        // Negative and missing widths become 0 and a huge one is held at the bound, yet each still
        // yields its one run.
        EXPECT_EQ(runs[0].space, c.space) << c.text;
    }
}

TEST(DuiString, FormatsWideTextOfAnyLength) {
    CDuiString s;
    // Format returns the number of characters written: one digit and three CJK characters.
    EXPECT_EQ(s.Format(L"%d个上传", 3), 4);
    EXPECT_EQ(s, L"3个上传");
    s.Format(L"%ls      最后修改时间：%ls", L"a.txt", L"2025-01-01");
    EXPECT_EQ(s, L"a.txt      最后修改时间：2025-01-01");
    std::wstring longName(5000, L'名');
    s.Format(L"[%ls]", longName.c_str());
    // 5000 characters and two brackets: long results are not cut at a fixed buffer size.
    EXPECT_EQ(s.size(), 5002u);
}
