#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Which file a download's partial file is: its device and inode, recorded with the task when the
// task creates the file. Inode 0 (no file has it): the task has created none yet.
struct PartialFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool IsKnown() const { return inode != 0; }
    bool operator==(const PartialFileIdentity&) const = default;
};

// The ".tmp" of a download, open for appending and locked (flock, exclusive) for as long as this
// object lives, so that no other run, in this process or another, appends or renames it
// meanwhile. Every append proves that the file is exactly as long as the offset its bytes belong
// at: bytes can never land twice or out of place, even beside a writer that does not lock.
//
// The download folder may be shared with other users, and the names in it come from whoever
// shared the remote files: whatever sits at the path is never adopted unless it is the very file
// the task created. Links are never followed.
class PartialFile {
public:
    enum class OpenResult { Opened, Busy, Failed };
    enum class AppendResult { Appended, Moved, Failed };

    // Opens and locks the file `own` names at path; when `own` names none yet, or that file is
    // gone, creates a new one (exclusively, mode 0600) and sets `own` to it. Busy: another run
    // holds it, or the path stopped naming the file while the lock was taken; Failed: it cannot
    // be opened or created, or something else is at path (a link, another user's file, a file
    // this task did not create), which stays untouched.
    static OpenResult Open(const std::string& path, PartialFileIdentity& own, std::optional<PartialFile>& opened);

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

// Opens path for writing from its start (emptied, created with mode 0600 when missing) for a
// download that is rewritten whole on every attempt; never through a link, and only when it is a
// regular file of this user. A descriptor, or -1.
int OpenForRewrite(const std::string& path);
