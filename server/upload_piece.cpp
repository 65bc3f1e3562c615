/*
 * Takes the parameters and bytes of a piece upload out of the HTTP request and throws BadRequest
 * for malformed input. Neither function needs the database, so postPiece calls both before it
 * takes the database lock.
 */
#include "server/upload_piece.h"

#include <algorithm>
#include <cctype>

#include "server/codec.h"
#include "server/form.h"

namespace marlet::server {

PieceHeaders readPieceHeaders(const httplib::Request& request) {
    auto name = decodeBase64(request.get_header_value("f_name"));
    if (!name) throw BadRequest("header f_name is not Base64");
    // Lower-cased before the check, so either case is accepted and postPiece can compare the value
    // as plain text.
    std::string md5 = request.get_header_value("md5");
    std::transform(md5.begin(), md5.end(), md5.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (md5.size() != 32 || md5.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw BadRequest("header md5 is not 32 hex digits");
    std::int64_t skip = requireInteger(request.get_header_value("skip"), "skip");
    if (skip < 0) throw BadRequest("negative skip");
    return PieceHeaders{requireInteger(request.get_header_value("f_pid"), "f_pid"), *name,
                        request.get_header_value("s_name"), skip, md5};
}

const std::string& sentPiece(const httplib::Request& request) {
    auto part = request.files.find("sendfile");
    if (part == request.files.end()) throw BadRequest("no sendfile part");
    // The reference points into the request and is valid only while the request lives.
    return part->second.content;
}

}  // namespace marlet::server
