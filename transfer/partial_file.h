#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The ".tmp" of a download, open for appending and locked (flock, exclusive) for as long as this
// object lives, so that no other run, in this process or another, appends or renames it
// meanwhile. Every append proves that the file is exactly as long as the offset its bytes belong
// at: bytes can never land twice or out of place, even beside a writer that does not lock.
class PartialFile {
public:
    enum class OpenResult { Opened, Busy, Failed };
    enum class AppendResult { Appended, Moved, Failed };

    // Opens (creating it when missing) and locks path. Busy: another run holds it, or the path
    // stopped naming the file while the lock was taken; Failed: it cannot be opened.
    static OpenResult Open(const std::string& path, std::optional<PartialFile>& opened);

    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&& other) noexcept;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    // Current length; -1 when it cannot be read.
    std::int64_t Size() const;
    // Appends bytes when the file is exactly offset bytes long. Moved: it is not (somebody else
    // changed it); Failed: the write failed (disk full, I/O error).
    AppendResult AppendAt(std::int64_t offset, std::string_view bytes);
    // Empties the file (its contents are not the remote file's).
    bool Truncate();
    const std::string& Path() const { return path_; }

private:
    PartialFile(int descriptor, std::string path);

    int descriptor_ = -1;
    std::string path_;
};
