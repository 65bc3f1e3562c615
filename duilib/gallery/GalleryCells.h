#pragma once
// The text cell both showcase windows put in their sample rows.
#include "duilib/UILabel.h"

namespace DuiLib {

// One line of text, padded, ellipsised and deaf to the mouse so presses reach the row.
CLabelUI* MakeGalleryCell(const CDuiString& text, DWORD color, UINT align);

}  // namespace DuiLib
