/*
 * Reduces the selected rows to counts and two flags in one pass; an empty selection leaves every
 * field at its default.
 */
#include "drive/SelectionSummary.h"

SelectionSummary Summarize(const std::vector<const TMYFILEINFO*>& items,
                           const std::function<bool(const TMYFILEINFO&)>& hasImageCopy) {
    SelectionSummary summary;
    for (const TMYFILEINFO* item : items) {
        ++summary.count;
        ++(item->IsFolder() ? summary.folders : summary.files);
    }
    summary.firstIsFile = !items.empty() && !items.front()->IsFolder();
    // OneFile() guarantees an item here, so front() is valid.
    summary.oneFileWithImageCopy = summary.OneFile() && hasImageCopy(*items.front());
    return summary;
}
