#include "drive/LocalName.h"

#include "client/text_encoding.h"
#include "transfer/local_files.h"

#include <algorithm>

std::wstring LocalNameFor(const std::wstring& remoteName) {
    std::wstring name = remoteName;
    std::replace_if(
        name.begin(), name.end(), [](wchar_t c) { return c == L'/' || c == L'\0'; }, L'_');
    if (name.empty() || name == L"." || name == L"..") return std::wstring(std::max<std::size_t>(name.size(), 1), L'_');
    return AnsiToWide(FitFileName(WideToAnsi(name)));
}
