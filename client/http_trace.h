#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

// Replaces the values of usr_token, usr_pwd, usr_pwd_old and usr_pwd_new with "***" wherever
// they appear as "name:value", "name=value" or "\"name\":\"value\"".
std::string MaskSecrets(std::string_view text);

// libcurl debug callback: prints each header and data block to standard output behind its tag
// ("[HEADER_IN]", "[HEADER_OUT]", "[DATA_IN]", "[DATA_OUT]"), with secrets masked.
int TraceExchange(CURL* handle, curl_infotype type, char* data, size_t size, void* unused);
