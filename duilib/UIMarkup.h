#pragma once
// HTML-style text markup: <b>, <i>, <u>, <c #color>, <f n>, <x n>, <i image>, <n>.
#include "duilib/UIDefs.h"

#include <vector>

namespace DuiLib {

// The widest <x n>: wider than any window, and sums of many stay far from overflowing.
inline constexpr int kMaxMarkupSpace = 4096;

struct TMarkupRun {
    enum Kind { Text, Image, Space, NewLine } kind = Text;
    std::wstring text;  // Text: the characters; Image: the image description
    int space = 0;      // Space: pixels, 0 to kMaxMarkupSpace
    int font = -1;      // font index, -1: the control's font
    DWORD color = 0;    // 0: the control's colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Unknown tags are dropped; "<<" is a literal "<"; any other character outside a tag, ">" and "{"
// included, is literal; an unclosed tag ends the text.
std::vector<TMarkupRun> ParseMarkup(std::wstring_view text);

// The text without any markup.
std::wstring StripMarkup(std::wstring_view text);
// Markup that shows `text` exactly as it is: for text from outside (file names, tags, contact
// names, messages) going into a control with markup on.
std::wstring EscapeMarkup(std::wstring_view text);

}  // namespace DuiLib
