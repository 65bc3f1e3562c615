#pragma once
// File contents on disk, named by server-made ids: finished files, partial uploads, thumbnails.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::server {

class BlobStore {
public:
    explicit BlobStore(const std::filesystem::path& dataDir);

    std::filesystem::path blobPath(std::string_view blob) const;
    std::filesystem::path partialPath(std::string_view sname) const;
    std::filesystem::path thumbnailPath(std::string_view blob) const;

    // Writes `bytes` at `offset` of a partial upload, cutting off anything stored after it,
    // and flushes to disk before returning. False on any failure.
    bool writePiece(std::string_view sname, std::int64_t offset, std::string_view bytes);
    std::int64_t partialSize(std::string_view sname) const;
    void dropPartial(std::string_view sname);
    // Moves a finished partial upload to its final name, durably.
    bool promotePartial(std::string_view sname, std::string_view blob);
    // Stores a whole file durably under a new blob id (used for generated contents).
    std::optional<std::string> storeBytes(std::string_view bytes);
    // Stores a file of `size` bytes that reads as zeros but for `tail` at its very end. The zeros
    // are a hole in the file, so a huge file takes almost no disk.
    std::optional<std::string> storeSparse(std::int64_t size, std::string_view tail);
    void removeBlob(std::string_view blob);

    // Clean-up at start-up, after a crash may have cut work short: removes temporaries, stored
    // files and thumbnails that no item refers to, and partial files of no unfinished upload. A
    // stored file that an unfinished upload had just promoted (a crash before the new file was
    // recorded) becomes that upload's partial file again, so its next post completes it.
    using NameTest = std::function<bool(const std::string&)>;
    void collectOrphans(const NameTest& isReferencedBlob, const NameTest& isUnfinishedUpload);

private:
    std::filesystem::path blobs_;
    std::filesystem::path partial_;
    std::filesystem::path thumbs_;
};

// Writes a file and flushes it and its folder to disk; a crash leaves either nothing or it all.
bool writeFileDurably(const std::filesystem::path& path, std::string_view bytes);

}  // namespace marlet::server
