#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Bytes of one upload piece: the first (and every one when the sizes are pinned or the service
// refused a larger one), and the most a piece grows to.
inline constexpr std::int64_t kPieceSize = 102400;
inline constexpr std::int64_t kLargestPieceSize = std::int64_t{4} * 1024 * 1024;

// Where the piece of sourcePath starting at offset is cut to: the temp folder + "/split_file_" +
// MD5 of the path text + "." + offset.
std::string PieceFilePath(const std::string& tempFolder, const std::string& sourcePath, std::int64_t offset);

// Copies up to pieceSize bytes of sourcePath from offset into its piece file (mode 0600, created
// anew) and returns that file's path; nothing when no temp folder is given, the source cannot be
// read, holds nothing at offset, or the piece cannot be written.
std::optional<std::string> SplitFilePiece(const std::string& tempFolder, const std::string& sourcePath,
                                          std::int64_t offset, std::int64_t pieceSize);
