#pragma once

// Addresses of the product's web site, read from section WEB of the application settings file
// (keys SITE and PAGE) with built-in defaults, so a deployment can point them elsewhere.

#include <string>

namespace platform {

struct ProductLinks {
    std::string webSite;        // shown in the welcome line
    std::string webPage;        // opened from the tray menu, the notice line and password recovery
    std::string agreementPage;  // the service agreement: the web site + "/agreement.html"
};

inline constexpr const char* kDefaultWebSite = "https://www.marlet.example";

// The addresses as configured in the application "config.ini" (read at every call).
ProductLinks LoadProductLinks();

}  // namespace platform
