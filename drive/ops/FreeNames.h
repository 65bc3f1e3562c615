#pragma once
// Names that do not clash: the proposal for a new folder or tag among a folder's children, and a
// local file name that no file in the download folder has yet.

#include "drive/FileInfo.h"

#include <filesystem>
#include <functional>
#include <string>

// "新建文件夹", else "新建文件夹 (1)", "新建文件夹 (2)" … whichever no child of `folder` carries.
std::wstring ProposeFolderName(const TMYFILEINFO& folder);
// "新建标签", else "新建标签 (1)", "新建标签 (2)" … whichever no tag under `album` carries.
std::wstring ProposeTagName(const TMYFILEINFO& album);

// Whether a local path is spoken for although no file is there yet (a download about to write it).
using LocalPathTaken = std::function<bool(const std::filesystem::path&)>;

// `folder`/`name` when neither a file nor a download's partial file ("<name>.tmp") is there and
// `taken` does not claim it, else the first such "stem (n).ext" (n = 1, 2 …). `name` is a local
// name already (see LocalNameFor).
std::filesystem::path FreeLocalPath(const std::filesystem::path& folder, const std::wstring& name,
                                    const LocalPathTaken& taken = {});

// Where opening a remote file downloads it: `folder`/`name` while a download of ours to it is
// unfinished (`ours` claims it), so that opening it again joins that download; else a free path
// as FreeLocalPath finds it.
std::filesystem::path OpeningDownloadPath(const std::filesystem::path& folder, const std::wstring& name,
                                          const LocalPathTaken& ours);
