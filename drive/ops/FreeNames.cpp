/*
 * Finds unused names by trying the wanted one first and then numbering it from 1 upwards. Names
 * for remote folders and tags are tested against the listed children, local paths against the disk
 * and the caller's own claims.
 */
#include "drive/ops/FreeNames.h"

#include <algorithm>

#include "client/local_path.h"
#include "client/text_encoding.h"
#include "transfer/local_files.h"

namespace {

// Exact, case-sensitive comparison with the children known locally.
bool HasChildNamed(const TMYFILEINFO& folder, const std::wstring& name) {
    return std::ranges::any_of(folder.children, [&](const auto& child) { return child->name == name; });
}

// The callback may be empty, its default, and calling an empty std::function throws.
bool IsFree(const std::filesystem::path& candidate, const LocalPathTaken& taken) {
    return !(taken && taken(candidate)) && DownloadPathIsFree(candidate.string());
}

// `base`, else "base (n)" with the first n no child of `folder` carries.
std::wstring FreeChildName(const TMYFILEINFO& folder, const std::wstring& base) {
    std::wstring name = base;
    // Gaps are filled: with the base and "(2)" in use the result is "(1)".
    for (int number = 1; HasChildNamed(folder, name); ++number) name = base + L" (" + std::to_wstring(number) + L")";
    return name;
}

}  // namespace

std::wstring ProposeFolderName(const TMYFILEINFO& folder) { return FreeChildName(folder, L"新建文件夹"); }

std::wstring ProposeTagName(const TMYFILEINFO& album) { return FreeChildName(album, L"新建标签"); }

std::filesystem::path FreeLocalPath(const std::filesystem::path& folder, const std::wstring& name,
                                    const LocalPathTaken& taken) {
    std::filesystem::path candidate = folder / ToLocalPath(name);
    if (IsFree(candidate, taken)) return candidate;
    // A leading dot starts a hidden name, not an extension.
    const std::size_t dot = name.rfind(L'.');
    // "a.tar.gz" splits into "a.tar" and ".gz", giving "a.tar (1).gz"; ".cfg" stays whole and
    // becomes ".cfg (1)".
    const bool hasExtension = dot != std::wstring::npos && dot > 0;
    const std::string stem = WideToAnsi(hasExtension ? name.substr(0, dot) : name);
    const std::string extension = WideToAnsi(hasExtension ? name.substr(dot) : L"");
    for (int number = 1;; ++number) {
        // The number must survive a name at the file system's length limit.
        candidate = folder / FitFileName(stem, " (" + std::to_string(number) + ")" + extension);
        if (IsFree(candidate, taken)) return candidate;
    }
}

std::filesystem::path OpeningDownloadPath(const std::filesystem::path& folder, const std::wstring& name,
                                          const LocalPathTaken& ours) {
    const std::filesystem::path named = folder / ToLocalPath(name);
    // The claim is tested before the disk, since a running download's partial file would make the
    // path look occupied.
    return ours(named) ? named : FreeLocalPath(folder, name, ours);
}
