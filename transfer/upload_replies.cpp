/*
 * Reduces the JSON replies to an upload to a resume point or a piece verdict, checking the fields
 * before their values are used.
 */
#include "transfer/upload_replies.h"

#include "client/reply_fields.h"
#include "transfer/http_file_transfer.h"

std::optional<UploadResume> ResumePointOf(const Json::Value& state, std::int64_t fileSize) {
    const Json::Value& sname = MemberOf(state, "sname");
    const std::optional<std::int64_t> skip = NonNegativeInteger(MemberOf(state, "skip"));
    // An offset equal to fileSize is accepted; only one beyond it is rejected.
    if (ResponseCodeOf(state) != 0 || !sname.isString() || !skip || *skip > fileSize) return std::nullopt;
    return UploadResume{sname.asString(), *skip};
}

PieceAnswer PieceAnswerOf(const Json::Value& answer) {
    const int code = ResponseCodeOf(answer);
    // Tested before the general refusal, which would otherwise swallow it.
    if (code == kPostTooLarge) return {PieceAnswer::TooLarge, {}};
    if (code != 0) return {PieceAnswer::Refused, {}};
    const Json::Value& fid = MemberOf(answer, "fid");
    // Checked before IdText, so a present but unusable fid yields NoUsableId, not Stored.
    if (fid.isNull()) return {PieceAnswer::Stored, {}};
    const std::optional<std::string> fileId = IdText(fid);
    if (!fileId) return {PieceAnswer::NoUsableId, {}};
    return {PieceAnswer::Completed, *fileId};
}
