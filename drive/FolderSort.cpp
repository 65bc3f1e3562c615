/*
 * Orders a folder's items by one list column and builds the matching header texts. SortItems picks
 * a comparison for the column and direction, then runs one stable sort with it. The comparisons
 * swap their operands to sort downwards instead of negating the result, so equal items compare as
 * neither less nor greater, as std::stable_sort requires.
 */
#include "drive/FolderSort.h"

#include "drive/DiskViewState.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <functional>

namespace {

using Item = std::shared_ptr<TMYFILEINFO>;
using Less = std::function<bool(const Item&, const Item&)>;

// "%d-%d-%d %d:%d"; fields that do not parse stay 0, so an unreadable date sorts as the oldest.
std::array<int, 5> DateFields(const std::wstring& text) {
    // Zeroed first because swscanf writes just the fields it manages to read: "2013-5-7" gives
    // {2013, 5, 7, 0, 0}.
    std::array<int, 5> fields{};
    std::swscanf(text.c_str(), L"%d-%d-%d %d:%d", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4]);
    return fields;
}

Less ByName(bool ascending) {
    // Ascending: folders first; descending: files first. Within a group by name that way.
    return [ascending](const Item& a, const Item& b) {
        // With a folder as a and a file as b this yields true when ascending and false when
        // descending, so the one test serves both directions.
        if (a->IsFolder() != b->IsFolder()) return a->IsFolder() == ascending;
        return ascending ? a->name < b->name : b->name < a->name;
    };
}

Less ByModified(bool ascending) {
    if (ascending) return [](const Item& a, const Item& b) { return a->modified < b->modified; };
    // Compared as numbers, 2013-10-1 is later than 2013-9-1, which a text comparison would
    // reverse.
    return [](const Item& a, const Item& b) { return DateFields(b->modified) < DateFields(a->modified); };
}

template <typename Field>
Less ByField(Field field, bool ascending) {
    return [field, ascending](const Item& a, const Item& b) {
        return ascending ? (*a).*field < (*b).*field : (*b).*field < (*a).*field;
    };
}

}  // namespace

int NextSortOrder(int clicked, int sortColumn, int sortOrder) {
    return clicked == sortColumn && sortOrder == kSortAscending ? kSortDescending : kSortAscending;
}

void SortItems(std::vector<Item>& items, int column, int order) {
    // Any order value other than kSortDescending counts as ascending, as it does in
    // SortedHeaderText.
    const bool ascending = order != kSortDescending;
    Less less;
    switch (column) {
        case kColumnName:
            less = ByName(ascending);
            break;
        case kColumnModified:
            less = ByModified(ascending);
            break;
        case kColumnType:
            less = ByField(&TMYFILEINFO::mime, ascending);
            break;
        case kColumnSize:
            less = ByField(&TMYFILEINFO::size, ascending);
            break;
        default:
            // An unknown column leaves the items untouched; sorting with the still empty function
            // would throw.
            return;
    }
    std::stable_sort(items.begin(), items.end(), less);
}

std::wstring PlainHeaderText(int column) {
    static const std::array<const wchar_t*, 4> kTexts{L"<f 0>文件名</f><x 10>", L"<f 0>最后修改时间</f><x 10>",
                                                      L"<f 0>类型</f><x 10>", L"<f 0>大小</f><x 10>"};
    if (column < 0 || column >= static_cast<int>(kTexts.size())) return {};
    return kTexts[column];
}

std::wstring SortedHeaderText(const std::wstring& text, int order) {
    return text + (order == kSortDescending ? L"<i order_down.png>" : L"<i order_up.png>");
}
