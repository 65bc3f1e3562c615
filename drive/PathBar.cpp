/*
 * Shows the path to a tree node as a row of buttons. ShowPathBar hides all levels, fills those on
 * the path by walking from the node up to the root, then places them from left to right. The
 * second pass needs the texts set by the first, because they determine the button widths.
 */
#include "drive/PathBar.h"

#include "drive/DiskTree.h"
#include "duilib/UIlib.h"

#include <algorithm>

namespace {

constexpr int kStartX = 5;
constexpr int kTop = 2;
constexpr int kSeparatorWidth = 10;
constexpr int kButtonMargin = 4;
constexpr int kButtonMaxWidth = 100;

void Place(DuiLib::CControlUI* control, int x, int width) {
    control->SetFloat(true);
    // The fixed position applies to floating controls, hence SetFloat before it.
    control->SetFixedXY({x, kTop});
    control->SetFixedWidth(width);
}

int MeasuredWidth(DuiLib::CButtonUI* button) {
    const DuiLib::SIZE size = DuiLib::CRenderEngine::GetTextSize(button->GetManager(), button->GetText(),
                                                                 button->GetFont(), DuiLib::DT_SINGLELINE, false);
    // A text 60 wide gives a button of 64; one 120 wide is capped at 100 and its end is cut with
    // an ellipsis.
    return std::min<int>(size.cx + kButtonMargin, kButtonMaxWidth);
}

}  // namespace

void ShowPathBar(const DiskViewControls& controls, DuiLib::CTreeNodeUI* node) {
    // Clears what a longer earlier path left behind; with a null node the bar simply stays empty.
    for (int level = 0; level < kPathBarLevels; ++level) {
        if (controls.pathButtons[level]) controls.pathButtons[level]->SetVisible(false);
        if (controls.pathLabels[level]) controls.pathLabels[level]->SetVisible(false);
    }
    if (!node) return;
    const int deepest = std::min(node->GetTreeLevel(), kPathBarLevels - 1);
    for (DuiLib::CTreeNodeUI* step = node; step; step = step->GetParentNode()) {
        const int level = step->GetTreeLevel();
        // Skips instead of stopping, as the ancestors further up still fit the arrays.
        if (level >= kPathBarLevels) continue;
        if (DuiLib::CButtonUI* button = controls.pathButtons[level]) {
            button->SetText(step->GetItemText());
            button->SetAttribute(L"endellipsis", L"true");
            button->SetTag(step->GetTag());
            button->SetHotImage(L"foot_path_bk.png");
            button->SetVisible(true);
        }
        if (DuiLib::CLabelUI* separator = controls.pathLabels[level]) {
            separator->SetText(L">");
            separator->SetVisible(true);
        }
    }
    if (!controls.pathBar) return;
    const int barWidth = controls.pathBar->GetWidth();
    std::wstring pathSoFar;
    int x = kStartX;
    // Each position depends on the widths before it. With buttons 64 and 100 wide, the separators
    // land at 5 and 79 and the buttons at 15 and 89.
    for (int level = 0; level <= deepest && x < barWidth; ++level) {
        if (DuiLib::CLabelUI* separator = controls.pathLabels[level]) {
            Place(separator, x, kSeparatorWidth);
            x += kSeparatorWidth;
        }
        DuiLib::CButtonUI* button = controls.pathButtons[level];
        if (!button) continue;
        const int width = MeasuredWidth(button);
        // Grows by one folder per level, so the tool tips read "/A", then "/A/B".
        pathSoFar += L"/" + std::wstring(button->GetText());
        button->SetToolTip(pathSoFar);
        Place(button, x, width);
        x += width;
    }
}
