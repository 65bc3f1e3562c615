#pragma once
// What the status line, the toolbar and the context menus need to know of the selected rows.

#include "drive/FileInfo.h"

#include <functional>
#include <vector>

struct SelectionSummary {
    int count = 0;
    int folders = 0;
    int files = 0;
    bool firstIsFile = false;
    // Exactly one item is selected, a file whose picture is in the images folder.
    bool oneFileWithImageCopy = false;

    bool OneFolder() const { return count == 1 && folders == 1; }
    bool OneFile() const { return count == 1 && files == 1; }
};

// `items` in selection order; `hasImageCopy` is asked only for a single selected file.
SelectionSummary Summarize(const std::vector<const TMYFILEINFO*>& items,
                           const std::function<bool(const TMYFILEINFO&)>& hasImageCopy);
