#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Owning wrappers for libcurl handles.
struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlSlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistFree>;

// Builds a header list from lines; null for no lines.
CurlSlistPtr MakeHeaderList(const std::vector<std::string>& lines);

// A libcurl share of the connection cache and DNS cache, so consecutive calls on separate easy
// handles reuse open connections. Cookies are deliberately not shared.
class ConnectionShare {
 public:
  ConnectionShare();
  ~ConnectionShare();
  ConnectionShare(const ConnectionShare&) = delete;
  ConnectionShare& operator=(const ConnectionShare&) = delete;

  // Attaches handle to the share (nothing when the share could not be created).
  void Attach(CURL* handle) const;

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void Unlock(CURL*, curl_lock_data data, void* self);

  CURLSH* share_;
  std::mutex connectionMutex_;
  std::mutex dnsMutex_;
  std::mutex otherMutex_;
};

// libcurl's global initialisation, reference-counted and safe to call from any thread.
void AcquireCurlGlobal();
void ReleaseCurlGlobal();
