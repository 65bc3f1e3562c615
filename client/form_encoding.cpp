/*
 * Translates between JSON values and what travels over HTTP, in both directions. For requests,
 * EncodeForm walks the parameters through two functions that call each other, one for objects and
 * one for single values, while HeaderLines flattens headers into text lines. For replies,
 * InterpretReply yields either the parsed object or a failure object made here, so the result is a
 * JSON object in both cases. The functions keep no state between calls.
 */
#include "client/form_encoding.h"

#include <curl/curl.h>

#include <memory>

#include "client/text_encoding.h"

namespace {

void EncodeValue(const std::string& key, const Json::Value& value, std::string& out);

void EncodeObject(const Json::Value& object, std::string& out) {
    bool first = true;
    for (const std::string& name : object.getMemberNames()) {
        if (!first) out += '&';
        first = false;
        out += name;
        out += '=';
        EncodeValue(name, object[name], out);
    }
}

// Appends one value; key is the name already written before it, needed again only when an array
// has to repeat it.
void EncodeValue(const std::string& key, const Json::Value& value, std::string& out) {
    switch (value.type()) {
        case Json::objectValue:
            EncodeObject(value, out);
            break;
        case Json::arrayValue:
            for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
                // The caller has written the first "key=", so only later items add it: {"a":[1,2]}
                // gives a=1&a=2, and an empty array leaves a=.
                if (i > 0) out += '&' + key + '=';
                EncodeValue(key, value[i], out);
            }
            break;
        case Json::stringValue:
            out += PercentEncode(ToWireText(value.asString()));
            break;
        case Json::intValue:
            out += std::to_string(value.asLargestInt());
            break;
        case Json::uintValue:
            out += std::to_string(value.asLargestUInt());
            break;
        case Json::realValue:
            out += Json::valueToString(value.asDouble());
            break;
        case Json::booleanValue:
            out += value.asBool() ? "true" : "false";
            break;
        case Json::nullValue:
            out += "null";
            break;
    }
}

// Line breaks inside a value would start a new header line of the caller's choosing.
std::string WithoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

}  // namespace

bool IsNoneSentinel(const Json::Value& value) {
    // The type test comes first, so false, null and 0.0 are not taken for the sentinel.
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.asLargestInt() == 0;
}

std::string PercentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three output characters per byte, so the string does not have to grow in
    // the loop.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // A plain char may be signed; a byte such as 0xC3 would then be negative and index kHex
        // out of bounds.
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High half first: a space, 0x20, becomes %20 and 0xC3 becomes %C3.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string EncodeForm(const Json::Value& params) {
    // Without this the sentinel would be sent as the body text 0.
    if (IsNoneSentinel(params)) return {};
    std::string out;
    EncodeValue(std::string(), params, out);
    return out;
}

std::vector<std::string> HeaderLines(const Json::Value& headers) {
    std::vector<std::string> lines;
    if (!headers.isObject()) return lines;
    for (const std::string& name : headers.getMemberNames()) {
        const Json::Value& value = headers[name];
        std::string text;
        if (value.isString()) {
            text = ToWireText(value.asString());
        } else if (value.type() == Json::intValue) {
            text = std::to_string(value.asLargestInt());
        } else if (value.type() == Json::uintValue) {
            text = std::to_string(value.asLargestUInt());
        } else if (value.isBool()) {
            text = value.asBool() ? "true" : "false";
        } else {
            text = "null";
        }
        lines.push_back(name + ":" + WithoutLineBreaks(std::move(text)));
    }
    return lines;
}

void SetLocalFailure(const std::string& reason, Json::Value& result) {
    // Starts from a fresh object, so nothing of an earlier value in result survives.
    result = Json::Value(Json::objectValue);
    result["code"] = kNoUsableReply;
    result["error"] = reason;
}

void InterpretReply(int curlCode, const std::string& body, Json::Value& result) {
    if (curlCode != CURLE_OK) {
        SetLocalFailure(curl_easy_strerror(static_cast<CURLcode>(curlCode)), result);
        // Replaces the general code just set, so the libcurl code can be read back: 7, could not
        // connect, gives 99907.
        result["code"] = kNoUsableReply + curlCode;
        return;
    }
    if (body.empty()) {
        SetLocalFailure("response is NULL!", result);
        return;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(body.data(), body.data() + body.size(), &parsed, &errors);
    } catch (const Json::Exception& e) {
        // jsoncpp throws instead of answering false for some input, such as nesting deeper than
        // its stack limit; a reply is outside input and must never end the program.
        errors = e.what();
    }
    // Handlers read members of the reply, so anything but an object is as unusable as bad JSON.
    if (ok && !parsed.isObject()) {
        ok = false;
        errors = "the reply is not a JSON object\n";
    }
    if (!ok) {
        SetLocalFailure("failed in parse json string:" + body + " error message is:" + errors, result);
        return;
    }
    // Reached only with a JSON object, whose own code and error members, if present, pass through
    // unchanged.
    result = std::move(parsed);
}
