/*
 * Turns on redirect following for a curl handle and checks every request just before it is sent.
 * The setup function stores the permitted URL as the handle's private pointer, and the callback
 * compares the URL about to be requested with it.
 */
#include "transfer/redirect_policy.h"

#include "client/url_origin.h"

namespace {

// Runs before every request of the handle, redirected ones included: connected, nothing sent yet.
int CheckRequestOrigin(void* handle, char*, char*, int, int) {
    char* requested = nullptr;
    void* origin = nullptr;
    // A missing URL or origin aborts the request, so a handle without CURLOPT_PRIVATE sends
    // nothing.
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &requested) != CURLE_OK || requested == nullptr ||
        curl_easy_getinfo(handle, CURLINFO_PRIVATE, &origin) != CURLE_OK || origin == nullptr) {
        return CURL_PREREQFUNC_ABORT;
    }
    return SameOrigin(requested, *static_cast<const std::string*>(origin)) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

}  // namespace

void FollowRedirectsWithinOrigin(CURL* handle, const std::string& url) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxTransferRedirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_PRIVATE, static_cast<const void*>(&url));
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &CheckRequestOrigin);
    // The callback reads both URLs from the handle, so it is given the handle as its data.
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, handle);
}
