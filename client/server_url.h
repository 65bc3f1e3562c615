#pragma once

#include <filesystem>
#include <string>

// The service base URL used when nothing overrides it.
inline constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8080/nds/api";

// The base URL: $MARLET_SERVER_URL when set and not empty, else the key URL of section SERVER
// in the given settings file when present and not empty, else the default.
std::string ResolveServerUrl(const std::filesystem::path& settingsFile);
