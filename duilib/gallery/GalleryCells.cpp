/*
 * Makes labels for sample rows; `align` adds the caller's horizontal alignment to the fixed
 * single-line, vertically centred style.
 */
#include "duilib/gallery/GalleryCells.h"

namespace DuiLib {

CLabelUI* MakeGalleryCell(const CDuiString& text, DWORD color, UINT align) {
    auto* label = new CLabelUI;
    label->SetText(text);
    label->SetTextColor(color);
    label->SetTextPadding({8, 0, 8, 0});
    label->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | align);
    label->SetMouseEnabled(false);
    return label;
}

}  // namespace DuiLib
