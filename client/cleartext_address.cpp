/*
 * Detects service addresses that would carry credentials unencrypted to another machine, and
 * prints a warning about the first one the process meets.
 */
#include "client/cleartext_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cstdio>

#include "client/url_origin.h"

namespace {

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
        inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

std::atomic<bool> warned{false};

}  // namespace

bool IsPlainHttpToRemoteHost(const std::string& serviceUrl) {
    const std::optional<UrlOrigin> origin = OriginOf(serviceUrl);
    return origin && origin->scheme == "http" && !IsLoopbackHost(origin->host);
}

void WarnOncePlainHttpToRemoteHost(const std::string& serviceUrl) {
    // The flag is set only once an address qualifies, so an https address does not use up the
    // warning; when threads race, exchange lets one through.
    if (!IsPlainHttpToRemoteHost(serviceUrl) || warned.exchange(true)) return;
    // The host alone: the address may carry a user name and password of its own.
    std::fprintf(stderr,
                 "marlet: warning: the service at %s is reached by plain http; the password and the session token "
                 "travel readable on the network. Use an https address.\n",
                 OriginOf(serviceUrl)->host.c_str());
}
