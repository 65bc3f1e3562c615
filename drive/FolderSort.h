#pragma once
// Sorting a folder's children by a column of the list, and the header texts that show it.

#include "drive/FileInfo.h"

#include <memory>
#include <string>
#include <vector>

enum SortColumn : int {
    kColumnName = 0,
    kColumnModified = 1,
    kColumnType = 2,
    kColumnSize = 3,
};

// The order a click on `clicked` gives: the sorted column turns from ascending to descending and
// otherwise back to ascending; another column starts ascending.
int NextSortOrder(int clicked, int sortColumn, int sortOrder);

// Sorts in place (kSortAscending or kSortDescending); equal items keep their order.
//  name: folders then files, each by name; descending files then folders, each by name down.
//  modified: by the text; descending by the date and time it holds, newest first.
//  type, size: by mime, by size.
void SortItems(std::vector<std::shared_ptr<TMYFILEINFO>>& items, int column, int order);

// The unsorted header text of a column ("<f 0>文件名</f><x 10>"); empty for an unknown column.
std::wstring PlainHeaderText(int column);
// A header text followed by the ascending or descending mark.
std::wstring SortedHeaderText(const std::wstring& text, int order);
