#include "transfer/file_splitting.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "client/md5.h"

std::string PieceFilePath(const std::string& tempFolder, const std::string& sourcePath, std::int64_t offset) {
    std::string folder = tempFolder;
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::temp_directory_path(error).string();
    }
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/split_file_" + Md5Hex(sourcePath) + "." + std::to_string(offset);
}

namespace {

// Copies up to pieceSize bytes from source's position into a new file at piecePath.
bool CopyPiece(std::ifstream& source, const std::string& piecePath, std::int64_t pieceSize) {
    std::ofstream piece(piecePath, std::ios::binary | std::ios::trunc);
    if (!piece) return false;
    std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int64_t>(1, pieceSize / 2)));
    std::int64_t copied = 0;
    while (copied < pieceSize) {
        const auto wanted = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), pieceSize - copied);
        source.read(buffer.data(), wanted);
        const std::streamsize got = source.gcount();
        piece.write(buffer.data(), got);
        if (!piece) return false;
        copied += got;
        if (got < wanted) break;
    }
    if (source.bad()) return false;
    piece.close();
    return static_cast<bool>(piece);
}

}  // namespace

std::optional<std::string> SplitFilePiece(const std::string& tempFolder, const std::string& sourcePath,
                                          std::int64_t offset, std::int64_t pieceSize) {
    std::ifstream source(sourcePath, std::ios::binary);
    if (!source) return std::nullopt;
    source.seekg(offset);
    if (!source || source.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
    const std::string piecePath = PieceFilePath(tempFolder, sourcePath, offset);
    if (CopyPiece(source, piecePath, pieceSize)) return piecePath;
    std::remove(piecePath.c_str());  // a half-written piece must not be posted later
    return std::nullopt;
}
