#pragma once
// Remote items for the display tests.
#include "drive/FileInfo.h"

#include <memory>
#include <string>

namespace drivetest {

inline std::shared_ptr<TMYFILEINFO> File(std::wstring name, std::wstring mime, std::int64_t size = 0,
                                         std::wstring modified = L"2024-05-01 10:00") {
    auto item = std::make_shared<TMYFILEINFO>();
    item->name = std::move(name);
    item->mime = std::move(mime);
    item->size = size;
    item->modified = std::move(modified);
    return item;
}

inline std::shared_ptr<TMYFILEINFO> Folder(std::wstring name, std::wstring modified = L"2024-05-01 10:00") {
    return File(std::move(name), L"directory", 0, std::move(modified));
}

}  // namespace drivetest
