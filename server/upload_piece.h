#pragma once
// What a piece upload carries besides the session: the "sendfile" part of its multipart body and
// the header lines naming the file, the upload and the offset.

#include <httplib.h>

#include <cstdint>
#include <string>

namespace marlet::server {

struct PieceHeaders {
    std::int64_t parentId;
    std::string name;  // decoded from Base64
    std::string sname;
    std::int64_t skip;
    std::string md5;  // 32 lower-case hex digits
};

// Throws BadRequest when a header is missing or malformed.
PieceHeaders readPieceHeaders(const httplib::Request& request);
// The bytes of the "sendfile" part; throws BadRequest when there is none.
const std::string& sentPiece(const httplib::Request& request);

}  // namespace marlet::server
