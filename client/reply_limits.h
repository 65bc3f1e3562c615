#pragma once
// The most a reply may hold, enforced by the libcurl write callbacks that take it in: past its
// limit a callback refuses the bytes, which ends the exchange with CURLE_WRITE_ERROR, so a broken
// or hostile service cannot fill the memory or the disk.

#include <cstddef>
#include <cstdint>

// A JSON reply (listings included); held in memory whole.
inline constexpr std::size_t kMaxJsonReplyBytes = std::size_t{16} * 1024 * 1024;
// A thumbnail, written to its partial file.
inline constexpr std::int64_t kMaxThumbnailBytes = std::int64_t{8} * 1024 * 1024;

// Appends to the std::string at `reply`, up to kMaxJsonReplyBytes in all.
std::size_t AppendJsonReply(char* data, std::size_t size, std::size_t count, void* reply);

// Writes to the std::FILE at `file`, opened afresh for this reply, up to kMaxThumbnailBytes in all.
std::size_t WriteThumbnail(char* data, std::size_t size, std::size_t count, void* file);
