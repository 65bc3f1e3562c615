#pragma once

#include <json/json.h>

#include <atomic>
#include <string>
#include <vector>

#include "client/curl_handles.h"

// Completion callback of every asynchronous request: the result and the caller's pointer.
using CallBackFunc = void (*)(Json::Value& result, void* anyPointer);

// Calls callBack (if any) with result; anything it throws is reported as a failure, never passed on.
void CallBackSafely(CallBackFunc callBack, Json::Value& result, void* anyPointer);

inline constexpr long kConnectTimeoutSeconds = 30;
// A service call that has connected but not finished within this time is abandoned, so a server
// that never answers cannot hold the calling thread for ever.
inline constexpr long kServiceCallTimeoutSeconds = 120;
// The extra header line every JSON call carries.
inline constexpr const char* kContentEncodingLine = "ContentEncoding:UTF-8";

// Performs HTTP exchanges and turns replies into JSON results. Safe to use from any thread:
// every call borrows an easy handle of its own from a pool, whose handles keep their open
// connections for the next call.
class CJsonHttpClient {
public:
    CJsonHttpClient();
    ~CJsonHttpClient();
    CJsonHttpClient(const CJsonHttpClient&) = delete;
    CJsonHttpClient& operator=(const CJsonHttpClient&) = delete;

    // Traces every exchange to standard output when on.
    void SetDebug(bool debug) { debug_ = debug; }
    bool IsDebug() const { return debug_; }
    // Whether consecutive calls reuse open connections (on by default).
    void SetConnectionReuse(bool reuse) { reuse_ = reuse; }

    // Form-encoded POST of params (integer 0: none) with the header lines of headers
    // (integer 0 or {}: none); the reply or the failure goes into result. Returns libcurl's code.
    int Post(const std::string& url, const Json::Value& params, const Json::Value& headers, Json::Value& result);
    // POST of body with the given header lines plus the content-encoding line.
    int Post(const std::string& url, const std::string& body, const std::vector<std::string>& lines,
             std::string& response);
    // The JSON Post and then the callback, run on a thread of their own; returns when both are done.
    void Post(const std::string& url, const Json::Value& params, const Json::Value& headers, CallBackFunc callBack,
              void* anyPointer);

    int Get(const std::string& url, std::string& response);
    int Get(const std::string& url, Json::Value& result);
    // GET over TLS, verified against caPath (a CA file) or, when null, the default CA store.
    int Gets(const std::string& url, std::string& response, const char* caPath);
    int Gets(const std::string& url, Json::Value& result, const char* caPath);
    // POST over TLS, with cookies read from the file "curlposttest.cookie".
    int Posts(const std::string& url, const std::string& body, std::string& response, const char* caPath);
    int Posts(const std::string& url, const Json::Value& params, Json::Value& result, const char* caPath);

    // An easy handle for the calling thread, set up like every exchange of this client (trace,
    // pooled connections, no signals); null when libcurl cannot make one. For the file-transfer
    // operations.
    CurlEasyPtr NewHandle() const;

private:
    struct Exchange {
        explicit Exchange(std::string target) : url(std::move(target)) {}
        std::string url;
        const std::string* body = nullptr;  // null: GET
        std::vector<std::string> lines;
        long connectTimeout = kConnectTimeoutSeconds;
        long overallTimeout = kServiceCallTimeoutSeconds;
        bool secure = false;
        const char* caPath = nullptr;
        const char* cookieFile = "";
    };
    static Exchange PlainGet(const std::string& url);
    static Exchange SecureExchange(const std::string& url, const std::string* body, const char* caPath);
    int Perform(const Exchange& exchange, std::string& response) const;
    int PerformJson(const Exchange& exchange, Json::Value& result) const;

    std::atomic<bool> debug_{false};
    std::atomic<bool> reuse_{true};
    // Holds libcurl's global state as long as a handle is lent out, even past this client.
    std::shared_ptr<CurlHandlePool> pool_;
};
