#include "client/curl_handles.h"

CurlSlistPtr MakeHeaderList(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    curl_slist* extended = curl_slist_append(list, line.c_str());
    if (extended == nullptr) break;
    list = extended;
  }
  return CurlSlistPtr(list);
}

ConnectionShare::ConnectionShare() : share_(curl_share_init()) {
  if (share_ == nullptr) return;
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &ConnectionShare::Lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &ConnectionShare::Unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

ConnectionShare::~ConnectionShare() {
  if (share_ != nullptr) curl_share_cleanup(share_);
}

void ConnectionShare::Attach(CURL* handle) const {
  if (share_ != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share_);
}

void ConnectionShare::Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
  auto* share = static_cast<ConnectionShare*>(self);
  switch (data) {
    case CURL_LOCK_DATA_CONNECT: share->connectionMutex_.lock(); break;
    case CURL_LOCK_DATA_DNS: share->dnsMutex_.lock(); break;
    default: share->otherMutex_.lock(); break;
  }
}

void ConnectionShare::Unlock(CURL*, curl_lock_data data, void* self) {
  auto* share = static_cast<ConnectionShare*>(self);
  switch (data) {
    case CURL_LOCK_DATA_CONNECT: share->connectionMutex_.unlock(); break;
    case CURL_LOCK_DATA_DNS: share->dnsMutex_.unlock(); break;
    default: share->otherMutex_.unlock(); break;
  }
}

namespace {
std::mutex globalMutex;
int globalUsers = 0;
}  // namespace

void AcquireCurlGlobal() {
  std::lock_guard lock(globalMutex);
  if (globalUsers++ == 0) curl_global_init(CURL_GLOBAL_ALL);
}

void ReleaseCurlGlobal() {
  std::lock_guard lock(globalMutex);
  if (--globalUsers == 0) curl_global_cleanup();
}
