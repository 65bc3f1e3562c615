#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// Small builders for the parameters of service calls.

// A JSON array of the strings, for list parameters.
Json::Value StringListValue(const std::vector<std::string>& items);
// An object holding one text parameter.
Json::Value OneText(const char* name, const std::string& value);
// An object holding the list parameter "f_ids[]".
Json::Value FileIds(const std::vector<std::string>& f_ids);
// Adds the paging pair "cursor" and "offset" to params and returns it.
Json::Value Paged(Json::Value params, int cursor, int offset);
