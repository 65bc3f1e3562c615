/*
 * Turns an image description string into a TImageDesc and works out the rectangles needed to draw
 * it. ParseImageDesc fills the description from text, ImageDestRect turns its dest offsets into a
 * rectangle within a control, and NinePatchPieces cuts a source and destination pair into matching
 * pieces. The functions share no state and draw nothing; results are returned by value.
 */
#include "duilib/UIImageDesc.h"

#include "duilib/UIParse.h"

#include <cwctype>

namespace DuiLib {

TImageDesc ParseImageDesc(std::wstring_view text) {
    TImageDesc desc;
    size_t start = 0;
    while (start < text.size() && std::iswspace(text[start])) ++start;
    std::wstring_view body = text.substr(start);
    // Without any '=' the whole text is one file name, trimmed at both ends, and the other fields
    // keep their defaults.
    if (body.find(L'=') == std::wstring_view::npos) {
        size_t end = body.size();
        while (end > 0 && std::iswspace(body[end - 1])) --end;
        desc.file = std::wstring(body.substr(0, end));
        return desc;
    }
    // Keys are compared in lower case, so "File" and "file" are the same. A repeated key
    // overwrites the earlier value.
    ForEachAttribute(body, [&](const std::wstring& key, const std::wstring& value) {
        std::wstring k = ToLower(key);
        if (k == L"file" || k == L"res")
            desc.file = value;
        else if (k == L"source") {
            desc.source = ParseRect(value);
            // The flag records that the key was given, since the rectangle alone can't tell an
            // absent key from one whose value is all zeros.
            desc.hasSource = true;
        } else if (k == L"dest") {
            desc.dest = ParseRect(value);
            desc.hasDest = true;
        } else if (k == L"corner")
            desc.corner = ParseRect(value);
        else if (k == L"mask")
            desc.mask = ParseColor(value);
        else if (k == L"fade")
            desc.fade = std::clamp(ParseInt(value), 0, 255);
        else if (k == L"hole")
            desc.hole = ParseBool(value);
        else if (k == L"xtiled")
            desc.xtiled = ParseBool(value);
        else if (k == L"ytiled")
            desc.ytiled = ParseBool(value);
    });
    while (!desc.file.empty() && std::iswspace(desc.file.back())) desc.file.pop_back();
    return desc;
}

std::vector<TImagePiece> NinePatchPieces(const RECT& s, const RECT& d, const RECT& c, bool hole) {
    std::vector<TImagePiece> pieces;
    if (s.IsEmpty() || d.IsEmpty()) return pieces;
    // Corners never exceed the destination: shrink them proportionally when they would overlap.
    RECT k = c;
    // Example: borders of 10 and 10 in a room of 15 become 10 * 15 / 20 = 7 and 15 - 7 = 8. Taking
    // b as the rest makes the two fill the room exactly despite integer division.
    auto fit = [](int& a, int& b, int room) {
        if (a + b > room && a + b > 0) {
            int total = a + b;
            a = a * room / total;
            b = room - a;
        }
    };
    // Only the destination borders shrink. The source cuts keep the full corner sizes, so a
    // squeezed corner is scaled down, not cropped.
    RECT kd = k;
    fit(kd.left, kd.right, d.Width());
    fit(kd.top, kd.bottom, d.Height());
    // Four cut positions per axis bound three columns or rows; piece (row, col) lies between cuts
    // col and col + 1, row and row + 1.
    const int sx[4] = {s.left, s.left + k.left, s.right - k.right, s.right};
    const int sy[4] = {s.top, s.top + k.top, s.bottom - k.bottom, s.bottom};
    const int dx[4] = {d.left, d.left + kd.left, d.right - kd.right, d.right};
    const int dy[4] = {d.top, d.top + kd.top, d.bottom - kd.bottom, d.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (hole && row == 1 && col == 1) continue;
            RECT src{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            RECT dst{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            // A zero border gives an empty row or column. With all borders zero only the centre
            // remains, covering the whole source and destination.
            if (src.IsEmpty() || dst.IsEmpty()) continue;
            pieces.push_back({src, dst});
        }
    }
    return pieces;
}

RECT ImageDestRect(const TImageDesc& desc, const RECT& control) {
    if (!desc.hasDest) return control;
    RECT r{control.left + desc.dest.left, control.top + desc.dest.top, control.left + desc.dest.right,
           control.top + desc.dest.bottom};
    // A "0,0,0,0"-style open end means "to the control's edge".
    if (desc.dest.right <= desc.dest.left) r.right = control.right;
    if (desc.dest.bottom <= desc.dest.top) r.bottom = control.bottom;
    return r;
}

}  // namespace DuiLib
