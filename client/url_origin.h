#pragma once
// The origin of a URL (scheme, host, port), read as libcurl reads the URL it is given.

#include <optional>
#include <string>

struct UrlOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 address in brackets, an IPv4 one in dotted decimal
    std::string port;    // written out also when it is the scheme's default

    bool operator==(const UrlOrigin&) const = default;
};

// Nothing for a URL libcurl cannot parse. A URL without a scheme is read as libcurl sends it (http).
std::optional<UrlOrigin> OriginOf(const std::string& url);

// Whether both URLs parse and name the same origin.
bool SameOrigin(const std::string& a, const std::string& b);
