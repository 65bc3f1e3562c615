/*
 * Builds the type, size and tool tip texts of an item, with a shorter form for folders.
 */
#include "drive/ItemTexts.h"

#include "client/display_name.h"
#include "controls/SizeText.h"

#include <algorithm>

std::wstring TypeText(const TMYFILEINFO& item) { return item.IsFolder() ? L"文件夹" : item.mime + L"文件"; }

std::wstring ItemSizeText(const TMYFILEINFO& item) {
    // A negative size is raised to 0 first, since the cast to unsigned would turn -1 into an
    // enormous size.
    return item.IsFolder() ? std::wstring()
                           : DuiLib::SizeText(static_cast<std::uint64_t>(std::max<std::int64_t>(item.size, 0)));
}

std::wstring TileToolTip(const TMYFILEINFO& item) {
    if (item.IsFolder())
        return L"名称：" + DisplayName(item.name) + L"\r\n类型：文件夹\r\n最后修改时间：" + item.modified;
    return L"名称：" + DisplayName(item.name) + L"\r\n类型：" + DisplayName(item.mime) + L"文件\r\n大小：" +
           ItemSizeText(item) + L"\r\n最后修改时间：" + item.modified;
}
