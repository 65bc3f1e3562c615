/*
 * Builds the success and refusal objects that handlers answer with, and turns a finished reply
 * into compact JSON text.
 */
#include "server/reply.h"

#include <json/writer.h>

namespace marlet::server {

Json::Value success() {
    Json::Value reply(Json::objectValue);
    reply["code"] = 0;
    return reply;
}

Json::Value refusal(int code, const std::string& error) {
    Json::Value reply(Json::objectValue);
    reply["code"] = code;
    reply["error"] = error;
    return reply;
}

std::string toJsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

}  // namespace marlet::server
