/*
 * Manages the lifetime of libcurl objects: global state, header lists, and easy handles that are
 * lent out and recycled. Acquire takes an idle handle or makes one tied to the shared DNS and TLS
 * session data; when the caller's pointer dies, its deleter hands the handle to Return, which
 * resets it and keeps or frees it. A pooled handle on loan also owns the pool, so the pool and its
 * share outlive it. The idle list has its own mutex, apart from those libcurl takes through the
 * callbacks.
 */
#include "client/curl_handles.h"

#include <utility>

void CurlEasyRelease::operator()(CURL* handle) const {
    if (pool) {
        pool->Return(handle);
    } else {
        curl_easy_cleanup(handle);
    }
}

CurlSlistPtr MakeHeaderList(const std::vector<std::string>& lines) {
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        // Append returns null on failure and leaves the old list alone, so the result is held
        // apart until checked; assigning it to list directly would leak the lines so far.
        curl_slist* extended = curl_slist_append(list, line.c_str());
        if (extended == nullptr) break;
        list = extended;
    }
    return CurlSlistPtr(list);
}

namespace {
std::mutex globalMutex;
int globalUsers = 0;
}  // namespace

CurlGlobalUse::CurlGlobalUse() {
    std::lock_guard lock(globalMutex);
    // The mutex stays held through the initialisation, so a second user cannot go on before
    // libcurl is ready.
    if (globalUsers++ == 0) curl_global_init(CURL_GLOBAL_ALL);
}

CurlGlobalUse::~CurlGlobalUse() {
    std::lock_guard lock(globalMutex);
    if (--globalUsers == 0) curl_global_cleanup();
}

std::shared_ptr<CurlHandlePool> CurlHandlePool::Create() { return std::shared_ptr<CurlHandlePool>(new CurlHandlePool); }

CurlHandlePool::CurlHandlePool() : share_(curl_share_init()) {
    // Without a share the pool still works; its handles then keep DNS answers and TLS sessions to
    // themselves.
    if (share_ == nullptr) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlHandlePool::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlHandlePool::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlHandlePool::~CurlHandlePool() {
    // Every lent handle holds the pool, so only idle ones are left; they go before the share.
    for (CURL* handle : idle_) curl_easy_cleanup(handle);
    if (share_ != nullptr) curl_share_cleanup(share_);
}

CurlEasyPtr CurlHandlePool::Acquire(bool reuse) {
    if (!reuse) return CurlEasyPtr(curl_easy_init(), CurlEasyRelease{});
    CURL* handle = nullptr;
    {
        std::lock_guard lock(idleMutex_);
        if (!idle_.empty()) {
            handle = idle_.back();  // the most recent one: its connection is the likeliest alive
            idle_.pop_back();
        }
    }
    if (handle == nullptr) {
        handle = curl_easy_init();
        if (handle == nullptr) return CurlEasyPtr(nullptr, CurlEasyRelease{});
        if (share_ != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share_);  // kept by resets
    }
    return CurlEasyPtr(handle, CurlEasyRelease{shared_from_this()});
}

void CurlHandlePool::Return(CURL* handle) {
    // Cookies stay with one exchange, as with a new handle; options go back to their defaults.
    // The list of cookie files is cleared first: a reset alone leaks it.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
    curl_easy_reset(handle);
    {
        std::lock_guard lock(idleMutex_);
        if (idle_.size() < kMaxIdle) {
            idle_.push_back(handle);
            return;
        }
    }
    // Reached when the idle list is full; closing connections can take time, so it happens outside
    // the lock.
    curl_easy_cleanup(handle);
}

std::size_t CurlHandlePool::IdleCount() const {
    std::lock_guard lock(idleMutex_);
    return idle_.size();
}

// Locks by kind of data, so a DNS lookup does not wait for a TLS session access. The mutex stays
// locked on return until libcurl calls Unlock with the same kind, so both switches must map a kind
// to the same mutex.
void CurlHandlePool::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    auto* pool = static_cast<CurlHandlePool*>(self);
    switch (data) {
        case CURL_LOCK_DATA_DNS:
            pool->dnsMutex_.lock();
            break;
        case CURL_LOCK_DATA_SSL_SESSION:
            pool->sessionMutex_.lock();
            break;
        default:
            pool->otherMutex_.lock();
            break;
    }
}

void CurlHandlePool::Unlock(CURL*, curl_lock_data data, void* self) {
    auto* pool = static_cast<CurlHandlePool*>(self);
    switch (data) {
        case CURL_LOCK_DATA_DNS:
            pool->dnsMutex_.unlock();
            break;
        case CURL_LOCK_DATA_SSL_SESSION:
            pool->sessionMutex_.unlock();
            break;
        default:
            pool->otherMutex_.unlock();
            break;
    }
}
