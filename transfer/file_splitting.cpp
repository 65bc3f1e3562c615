#include "transfer/file_splitting.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "client/md5.h"
#include "platform/file_io.h"

std::string PieceFilePath(const std::string& tempFolder, const std::string& sourcePath, std::int64_t offset) {
    std::string folder = tempFolder;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/split_file_" + Md5Hex(sourcePath) + "." + std::to_string(offset);
}

namespace {

// Copies up to pieceSize bytes from source's position into a new file at piecePath, readable by
// this user alone (it holds part of the user's file), never through a link.
bool CopyPiece(std::ifstream& source, const std::string& piecePath, std::int64_t pieceSize) {
    // A piece left by an earlier run that ended early; unlinking never follows a link.
    ::unlink(piecePath.c_str());
    const int piece = ::open(piecePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (piece < 0) return false;
    std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int64_t>(1, pieceSize / 2)));
    std::int64_t copied = 0;
    bool written = true;
    while (written && copied < pieceSize) {
        const auto wanted = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), pieceSize - copied);
        source.read(buffer.data(), wanted);
        const std::streamsize got = source.gcount();
        written = platform::WriteFully(piece, buffer.data(), static_cast<std::size_t>(got));
        copied += got;
        if (got < wanted) break;
    }
    return ::close(piece) == 0 && written && !source.bad();
}

}  // namespace

std::optional<std::string> SplitFilePiece(const std::string& tempFolder, const std::string& sourcePath,
                                          std::int64_t offset, std::int64_t pieceSize) {
    std::ifstream source(sourcePath, std::ios::binary);
    if (!source) return std::nullopt;
    source.seekg(offset);
    if (!source || source.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
    // Never the shared temp folder, where another user could read the piece or put a link first.
    if (tempFolder.empty()) return std::nullopt;
    const std::string piecePath = PieceFilePath(tempFolder, sourcePath, offset);
    if (CopyPiece(source, piecePath, pieceSize)) return piecePath;
    std::remove(piecePath.c_str());  // a half-written piece must not be posted later
    return std::nullopt;
}
