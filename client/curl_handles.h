#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CurlHandlePool;

// An easy handle owned by one thread at a time. Released, it goes back to its pool when it has
// one (set back to defaults, its open connections kept), else it is cleaned up.
struct CurlEasyRelease {
    std::shared_ptr<CurlHandlePool> pool;
    void operator()(CURL* handle) const;
};
using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyRelease>;

struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistFree>;

// Builds a header list from lines; null for no lines.
CurlSlistPtr MakeHeaderList(const std::vector<std::string>& lines);

// libcurl's global initialisation for as long as an object lives (reference-counted, safe from
// any thread): whatever holds libcurl state declares one before that state, so the global
// cleanup comes last.
class CurlGlobalUse {
public:
    CurlGlobalUse();
    ~CurlGlobalUse();
    CurlGlobalUse(const CurlGlobalUse&) = delete;
    CurlGlobalUse& operator=(const CurlGlobalUse&) = delete;
};

// Easy handles lent to one thread at a time and taken back for the next exchange, so that
// consecutive exchanges reuse the connections a handle keeps open: libcurl does not support one
// connection used by concurrent threads, so connections are never shared. DNS answers and TLS
// sessions, which libcurl does allow to share between threads, are shared by all handles.
class CurlHandlePool : public std::enable_shared_from_this<CurlHandlePool> {
public:
    // Idle handles kept at most; more are cleaned up when they come back.
    static constexpr std::size_t kMaxIdle = 8;

    static std::shared_ptr<CurlHandlePool> Create();
    ~CurlHandlePool();
    CurlHandlePool(const CurlHandlePool&) = delete;
    CurlHandlePool& operator=(const CurlHandlePool&) = delete;

    // A handle for the calling thread alone, with default options; null when libcurl cannot
    // make one. reuse false: a handle of its own, cleaned up after use (no shared state).
    CurlEasyPtr Acquire(bool reuse);
    // Takes a handle back (CurlEasyRelease calls this).
    void Return(CURL* handle);
    std::size_t IdleCount() const;

private:
    CurlHandlePool();
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void Unlock(CURL*, curl_lock_data data, void* self);

    CurlGlobalUse global_;  // declared first: cleaned up last
    CURLSH* share_;
    std::mutex dnsMutex_;
    std::mutex sessionMutex_;
    std::mutex otherMutex_;
    mutable std::mutex idleMutex_;
    std::vector<CURL*> idle_;
};
