/*
 * Builds the JSON objects and arrays that the service calls send as parameters.
 */
#include "client/service_params.h"

Json::Value StringListValue(const std::vector<std::string>& items) {
    // Typed as an array from the start, so an empty list stays [] and does not become null.
    Json::Value list(Json::arrayValue);
    for (const std::string& item : items) list.append(item);
    return list;
}

Json::Value OneText(const char* name, const std::string& value) {
    Json::Value params(Json::objectValue);
    params[name] = value;
    return params;
}

Json::Value FileIds(const std::vector<std::string>& f_ids) {
    Json::Value params(Json::objectValue);
    params["f_ids[]"] = StringListValue(f_ids);
    return params;
}

// params is a copy, so the caller's object stays unchanged and only the returned one has the pair.
Json::Value Paged(Json::Value params, int cursor, int offset) {
    params["cursor"] = cursor;
    params["offset"] = offset;
    return params;
}
