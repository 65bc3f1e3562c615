/*
 * Chooses between counting items and describing a single one by how many are selected, then words
 * the result for files or for photos. StatusText makes the choice, CountsOf does the counting and
 * CountStatus puts the numbers into text.
 */
#include "drive/StatusLine.h"

#include "drive/ItemTexts.h"

namespace {

// "%d个对象      %d个文件夹   %d个文件"; in the photo view tags and photos.
std::wstring CountStatus(int objects, int folders, int files, bool photoView) {
    return std::to_wstring(objects) + L"个对象      " + std::to_wstring(folders) +
           (photoView ? L"个标签   " : L"个文件夹   ") + std::to_wstring(files) + (photoView ? L"张照片" : L"个文件");
}

std::wstring OneItemStatus(const TMYFILEINFO& item, bool photoView) {
    if (!item.IsFolder())
        return item.name + L"      最后修改时间：" + item.modified + L"   大小：" + ItemSizeText(item);
    if (photoView) return item.name + L"      创建时间：" + item.created;
    return item.name + L"      最后修改时间：" + item.modified;
}

template <typename Items>
std::wstring CountsOf(const Items& items, bool photoView) {
    int folders = 0;
    // Whatever is not a folder counts as a file, so 5 items with 2 folders give 5, 2 and 3.
    for (const auto& item : items) folders += item->IsFolder();
    const int count = static_cast<int>(items.size());
    return CountStatus(count, folders, count - folders, photoView);
}

}  // namespace

std::wstring StatusText(const TMYFILEINFO& folder, const std::vector<const TMYFILEINFO*>& selected, bool photoView) {
    if (selected.empty()) return CountsOf(folder.children, photoView);
    // Only a selection of exactly one gets the detailed text.
    if (selected.size() == 1) return OneItemStatus(*selected.front(), photoView);
    return CountsOf(selected, photoView);
}
