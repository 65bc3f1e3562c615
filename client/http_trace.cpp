/*
 * Prints HTTP traffic for debugging with secret values blanked out. TraceExchange tags a block
 * libcurl hands it, passes the text through MaskSecrets and writes it in one piece. MaskSecrets
 * scans once from left to right, asking FindSecretValue at a secret name where its value lies.
 */
#include "client/http_trace.h"

#include <cctype>
#include <cstdio>
#include <mutex>

namespace {

constexpr std::string_view kSecretNames[] = {"usr_token", "usr_pwd_old", "usr_pwd_new", "usr_pwd"};

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where the value of a secret named at position at starts and ends, if a value follows.
bool FindSecretValue(std::string_view text, std::size_t at, std::size_t nameLength, std::size_t& begin,
                     std::size_t& end) {
    std::size_t i = at + nameLength;
    // In JSON the name's closing quote comes before the colon.
    if (i < text.size() && text[i] == '"') ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    // A longer name such as usr_pwd_hint fails here, because the underscore is no separator.
    if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return false;
    ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    const bool quoted = i < text.size() && text[i] == '"';
    if (quoted) ++i;
    begin = i;
    // A quoted value runs to the next quote and may hold spaces or &; an unquoted one ends at
    // whatever separates form fields, header lines or JSON members.
    const std::string_view stops = quoted ? std::string_view("\"") : std::string_view("&\r\n;, }\"");
    while (i < text.size() && stops.find(text[i]) == std::string_view::npos) ++i;
    end = i;
    return true;
}

}  // namespace

std::string MaskSecrets(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool masked = false;
        if (i == 0 || !IsNameChar(text[i - 1])) {
            for (std::string_view name : kSecretNames) {
                std::size_t begin, end;
                if (text.substr(i, name.size()) == name && FindSecretValue(text, i, name.size(), begin, end)) {
                    out.append(text.substr(i, begin - i));
                    out += "***";
                    // For usr_pwd=abc&x=1, begin is 8 and end is 11: the output gets usr_pwd=***
                    // and the scan goes on at the &.
                    i = end;
                    masked = true;
                    break;
                }
            }
        }
        if (!masked) out += text[i++];
    }
    return out;
}

int TraceExchange(CURL*, curl_infotype type, char* data, size_t size, void*) {
    const char* tag = nullptr;
    switch (type) {
        case CURLINFO_HEADER_IN:
            tag = "[HEADER_IN]";
            break;
        case CURLINFO_HEADER_OUT:
            tag = "[HEADER_OUT]";
            break;
        case CURLINFO_DATA_IN:
            tag = "[DATA_IN]";
            break;
        case CURLINFO_DATA_OUT:
            tag = "[DATA_OUT]";
            break;
        default:
            // The remaining kinds, libcurl's own messages and raw TLS data, are not printed.
            return 0;
    }
    const std::string line = tag + MaskSecrets(std::string_view(data, size)) + "\n";
    // One block per write so traces of parallel requests do not interleave within a line.
    static std::mutex outputMutex;
    std::lock_guard lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return 0;
}
