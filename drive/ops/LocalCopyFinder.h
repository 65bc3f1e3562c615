#pragma once
// Which remote files have a local copy: the files our own completed downloads wrote, found by the
// remote file's id and size, never by name (a file of the same name in the download folder may
// be anyone's). Built from one read of the task database per listing or double click; each item
// is then a look-up.

#include "drive/FileInfo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <vector>

// A file a completed download of ours wrote: the remote file's id and where it went.
struct DownloadedCopy {
    std::int32_t fileId = 0;
    std::filesystem::path path;
};

class LocalCopyFinder {
public:
    LocalCopyFinder() = default;
    // Later entries are the later downloads.
    explicit LocalCopyFinder(const std::vector<DownloadedCopy>& copies);

    // The file the latest download of the item wrote that is still a regular file of the item's
    // size; empty when there is none (always for a folder).
    std::filesystem::path CopyOf(const TMYFILEINFO& item) const;
    bool HasCopy(const TMYFILEINFO& item) const { return !CopyOf(item).empty(); }

private:
    std::unordered_map<std::int32_t, std::vector<std::filesystem::path>> m_paths;
};

// Where a folder display takes its finder from, once each time it shows a folder.
using LocalCopySource = std::function<LocalCopyFinder()>;

// The finder over the signed-in account's completed downloads; it finds nothing while no one is
// signed in.
LocalCopyFinder CompletedDownloadCopies();
