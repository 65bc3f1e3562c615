#pragma once
// Image descriptions ("file='a.png' source='..' dest='..' corner='..'") and their geometry.
#include "duilib/UIDefs.h"

#include <vector>

namespace DuiLib {

struct TImageDesc {
    std::wstring file;  // empty: no image
    RECT source;        // empty: the whole image
    RECT dest;          // relative to the control; empty: the whole control
    RECT corner;        // nine-patch borders, in source pixels
    DWORD mask = 0;     // colour drawn transparent, 0 for none
    int fade = 255;     // opacity 0..255
    bool hole = false;  // leave the nine-patch centre out
    bool xtiled = false;
    bool ytiled = false;
    bool hasSource = false;
    bool hasDest = false;
};

// A bare file name or a list of key='value' pairs; unknown keys are ignored.
TImageDesc ParseImageDesc(std::wstring_view text);

struct TImagePiece {
    RECT source;
    RECT dest;
};

// Splits a source/destination pair into up to nine pieces: the corners keep their size,
// edges stretch along one axis and the centre along both. Degenerate pieces are left out.
std::vector<TImagePiece> NinePatchPieces(const RECT& source, const RECT& dest, const RECT& corner, bool hole);

// Where an image goes inside a control: dest offsets from its top-left, else the whole control.
RECT ImageDestRect(const TImageDesc& desc, const RECT& control);

}  // namespace DuiLib
