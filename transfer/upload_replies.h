#pragma once
// What the upload executor reads from the service's replies, without trusting their JSON types.

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// Where the next piece starts: the service's name for the upload and an offset in the local file.
struct UploadResume {
    std::string sname;
    std::int64_t skip = 0;
};
// From an upload state reply; nothing when it is refused or its offset lies past the local file's end.
std::optional<UploadResume> ResumePointOf(const Json::Value& state, std::int64_t fileSize);

// What the answer to one piece post says.
struct PieceAnswer {
    enum Kind {
        TooLarge,    // refused for its size (413)
        Refused,     // any other refusal or failure
        Stored,      // the piece is in; more are expected
        Completed,   // the file is complete under fileId
        NoUsableId,  // a completion without a usable id is no completion
    } kind = Refused;
    std::string fileId;
};
PieceAnswer PieceAnswerOf(const Json::Value& answer);
