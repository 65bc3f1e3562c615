#pragma once
// Where a transfer may be redirected: only within the origin it was sent to. Its requests carry
// the session's token and the user's file, which must never reach another host, nor travel
// readable after a redirect from https to http.

#include <curl/curl.h>

#include <string>

// Redirects a transfer follows at most in a row (a service redirecting in a loop ends the transfer).
inline constexpr long kMaxTransferRedirects = 5;

// Makes the handle follow redirects to the origin (scheme, host, port) of `url` only; a request to
// any other is never sent (the transfer ends with CURLE_ABORTED_BY_CALLBACK). The handle keeps a
// pointer to `url`, which must outlive its transfers.
void FollowRedirectsWithinOrigin(CURL* handle, const std::string& url);
