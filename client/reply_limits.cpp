/*
 * Takes reply bytes in from libcurl, into a string or a file, and refuses a whole block that would
 * pass the limit.
 */
#include "client/reply_limits.h"

#include <cstdio>
#include <string>

std::size_t AppendJsonReply(char* data, std::size_t size, std::size_t count, void* reply) {
    auto* text = static_cast<std::string*>(reply);
    const std::size_t bytes = size * count;
    // The string must not start out longer than the limit, or this unsigned subtraction wraps. A
    // block that exactly fills the room left is accepted.
    if (bytes > kMaxJsonReplyBytes - text->size()) return 0;
    text->append(data, bytes);
    return bytes;
}

std::size_t WriteThumbnail(char* data, std::size_t size, std::size_t count, void* file) {
    auto* thumbnail = static_cast<std::FILE*>(file);
    const std::size_t bytes = size * count;
    // The file was opened empty, so its position is what it holds so far.
    const long written = std::ftell(thumbnail);
    if (written < 0 || static_cast<std::int64_t>(bytes) > kMaxThumbnailBytes - written) return 0;
    return std::fwrite(data, 1, bytes, thumbnail);
}
