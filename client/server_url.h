#pragma once

#include <string>

// The service base URL used when nothing overrides it.
inline constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8080/nds/api";

// The base URL: $MARLET_SERVER_URL when set and not empty, else the key URL of section SERVER
// in the given settings file when present and not empty, else the default.
std::string ResolveServerUrl(const std::string& settingsFile);

// The value of key in section of a settings file ("" when file, section or key is missing).
// Section and key names compare case-insensitively; ";" and "#" start comment lines.
std::string ReadIniValue(const std::string& settingsFile, const std::string& section, const std::string& key);
