#include "client/url_origin.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};

std::optional<std::string> LowerPart(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return std::nullopt;
    // Owned before the string is built, so libcurl's buffer is freed even if that allocation
    // throws.
    const std::unique_ptr<char, CurlTextFree> owned(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::optional<UrlOrigin> OriginOf(const std::string& url) {
    const std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = LowerPart(parsed.get(), CURLUPART_SCHEME, 0);
    auto host = LowerPart(parsed.get(), CURLUPART_HOST, 0);
    // The flag makes libcurl fill in the scheme's default port when the URL names none.
    auto port = LowerPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    return UrlOrigin{std::move(*scheme), std::move(*host), std::move(*port)};
}

bool SameOrigin(const std::string& a, const std::string& b) {
    const std::optional<UrlOrigin> first = OriginOf(a);
    // Checking first matters: two URLs that both fail to parse would otherwise compare as equal
    // empty values.
    return first && first == OriginOf(b);
}
