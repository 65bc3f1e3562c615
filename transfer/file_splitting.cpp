#include "transfer/file_splitting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "client/md5.h"

std::string PieceFilePath(const std::string& tempFolder, const std::string& sourcePath,
                          std::int64_t offset) {
  std::string folder = tempFolder;
  if (folder.empty()) {
    std::error_code error;
    folder = std::filesystem::temp_directory_path(error).string();
  }
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/split_file_" + Md5Hex(sourcePath) + "." + std::to_string(offset);
}

std::optional<std::string> SplitFilePiece(const std::string& tempFolder,
                                          const std::string& sourcePath, std::int64_t offset,
                                          std::int64_t pieceSize) {
  std::ifstream source(sourcePath, std::ios::binary);
  if (!source) return std::nullopt;
  source.seekg(offset);
  if (!source || source.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
  const std::string piecePath = PieceFilePath(tempFolder, sourcePath, offset);
  std::ofstream piece(piecePath, std::ios::binary | std::ios::trunc);
  if (!piece) return std::nullopt;
  std::vector<char> buffer(static_cast<std::size_t>(std::max<std::int64_t>(1, pieceSize / 2)));
  std::int64_t copied = 0;
  while (copied < pieceSize) {
    const auto wanted = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()),
                                               pieceSize - copied);
    source.read(buffer.data(), wanted);
    const std::streamsize got = source.gcount();
    piece.write(buffer.data(), got);
    if (!piece) return std::nullopt;
    copied += got;
    if (got < wanted) break;
  }
  if (source.bad()) return std::nullopt;
  piece.close();
  if (!piece) return std::nullopt;
  return piecePath;
}
