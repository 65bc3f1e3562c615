#include "drive/ops/LocalCopyFinder.h"

#include "transfer/task_manager.h"
#include "transfer/task_store.h"

#include <algorithm>
#include <charconv>
#include <ranges>
#include <system_error>

namespace {

// A link put in its place is no longer the file the download wrote.
bool IsCopyOfSize(const std::filesystem::path& path, std::int64_t size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return false;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    return !error && size >= 0 && bytes == static_cast<std::uintmax_t>(size);
}

}  // namespace

LocalCopyFinder::LocalCopyFinder(const std::vector<DownloadedCopy>& copies) {
    for (const DownloadedCopy& copy : copies) m_paths[copy.fileId].push_back(copy.path);
}

std::filesystem::path LocalCopyFinder::CopyOf(const TMYFILEINFO& item) const {
    if (item.IsFolder()) return {};
    const auto found = m_paths.find(item.id);
    if (found == m_paths.end()) return {};
    // A later download of the same file may have gone to another name; the latest one still
    // whole is the copy.
    for (const std::filesystem::path& path : std::views::reverse(found->second))
        if (IsCopyOfSize(path, item.size)) return path;
    return {};
}

LocalCopyFinder CompletedDownloadCopies() {
    std::vector<TaskRow> rows = CTaskManager::GetInstance()->GetCompletedDownloadRows();
    std::ranges::sort(rows, {}, &TaskRow::taskId);
    std::vector<DownloadedCopy> copies;
    for (const TaskRow& row : rows) {
        std::int32_t fileId = 0;
        const char* end = row.fileId.data() + row.fileId.size();
        const auto [last, error] = std::from_chars(row.fileId.data(), end, fileId);
        if (error == std::errc() && last == end && !row.localPath.empty()) copies.push_back({fileId, row.localPath});
    }
    return LocalCopyFinder(copies);
}
