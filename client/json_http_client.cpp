/*
 * Runs HTTP requests through pooled libcurl handles and turns the outcome into text or JSON. The
 * request methods fill an Exchange that describes the request, and Perform translates it into
 * libcurl options and runs it; PerformJson adds the reply's interpretation. The Exchange holds
 * plain pointers to the body and the file paths, so these must stay alive until Perform returns.
 * The debug and reuse switches are read when a handle is borrowed, so a change takes effect from
 * the next request.
 */
#include "client/json_http_client.h"

#include <cstdio>
#include <thread>

#include "client/form_encoding.h"
#include "client/http_trace.h"
#include "client/reply_limits.h"
#include "platform/failure_report.h"

namespace {

// libcurl's code when no easy handle can be created.
constexpr int kFailedInit = CURLE_FAILED_INIT;
constexpr long kSecurePostTimeoutSeconds = 30;
constexpr long kSecureGetTimeoutSeconds = 3;
constexpr const char* kSecureCookieFile = "curlposttest.cookie";

}  // namespace

void CallBackSafely(CallBackFunc callBack, Json::Value& result, void* anyPointer) {
    if (callBack == nullptr) return;
    platform::RunGuarded("a request's completion callback", [&] { callBack(result, anyPointer); });
}

CJsonHttpClient::CJsonHttpClient() : pool_(CurlHandlePool::Create()) {
    std::fputs("CJsonHttpClient::CURL_GLOBAL_ALL inited!", stdout);
}

CJsonHttpClient::~CJsonHttpClient() { std::fputs("CJsonHttpClient exit!", stdout); }

CurlEasyPtr CJsonHttpClient::NewHandle() const {
    CurlEasyPtr handle = pool_->Acquire(reuse_);
    if (!handle) return handle;
    // A recycled handle comes back with default options, so the trace and signal settings are
    // applied on every loan.
    if (debug_) {
        curl_easy_setopt(handle.get(), CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_DEBUGFUNCTION, &TraceExchange);
    }
    // Keeps libcurl from using signals for its timeouts, which act on the whole process and do not
    // suit several threads.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    return handle;
}

int CJsonHttpClient::Perform(const Exchange& exchange, std::string& response) const {
    CurlEasyPtr handle = NewHandle();
    // The caller gets a libcurl code even though no request ran, so PerformJson reports it like a
    // transport failure.
    if (!handle) return kFailedInit;
    CURL* h = handle.get();
    std::vector<std::string> lines = exchange.lines;
    if (exchange.body != nullptr && !exchange.secure) lines.push_back(kContentEncodingLine);
    // libcurl keeps only the pointer to this list, so it must live until the transfer ends.
    const CurlSlistPtr headerList = MakeHeaderList(lines);
    curl_easy_setopt(h, CURLOPT_URL, exchange.url.c_str());
    if (exchange.body != nullptr) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // An explicit size lets the body contain zero bytes; without it libcurl would measure the
        // text with strlen.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, exchange.body->c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (headerList) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    // A redirect fails the call (CURLE_TOO_MANY_REDIRECTS) before anything goes to its target: the
    // request carries the session's token or the password, meant for the configured address alone.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendJsonReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, exchange.connectTimeout);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, exchange.overallTimeout);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, exchange.cookieFile);
    if (exchange.secure) {
        // The first option checks who issued the certificate, the second that it names this host;
        // identifying the server takes both.
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (exchange.caPath != nullptr) curl_easy_setopt(h, CURLOPT_CAINFO, exchange.caPath);
    }
    const CURLcode code = curl_easy_perform(h);
    std::this_thread::yield();
    return code;
}

int CJsonHttpClient::PerformJson(const Exchange& exchange, Json::Value& result) const {
    std::string response;
    const int code = Perform(exchange, response);
    // The result is set on failures too, with the libcurl code folded into it; the bare code is
    // still returned.
    InterpretReply(code, response, result);
    return code;
}

int CJsonHttpClient::Post(const std::string& url, const Json::Value& params, const Json::Value& headers,
                          Json::Value& result) {
    const std::string body = EncodeForm(params);
    Exchange exchange{url};
    exchange.body = &body;
    exchange.lines = HeaderLines(headers);
    return PerformJson(exchange, result);
}

int CJsonHttpClient::Post(const std::string& url, const std::string& body, const std::vector<std::string>& lines,
                          std::string& response) {
    Exchange exchange{url};
    exchange.body = &body;
    exchange.lines = lines;
    // Here the returned code is the only sign of a transport failure, since no failure object is
    // made from it.
    return Perform(exchange, response);
}

void CJsonHttpClient::Post(const std::string& url, const Json::Value& params, const Json::Value& headers,
                           CallBackFunc callBack, void* anyPointer) {
    // Capturing by reference works because the join below keeps this frame alive until the thread
    // ends.
    std::thread worker([&] {
        Json::Value result;
        // The caller hears of every request, the ones that failed here included.
        if (auto failure = platform::RunGuarded("the request to " + url, [&] { Post(url, params, headers, result); }))
            SetLocalFailure(*failure, result);
        CallBackSafely(callBack, result, anyPointer);
    });
    worker.join();
}

CJsonHttpClient::Exchange CJsonHttpClient::PlainGet(const std::string& url) {
    Exchange exchange{url};
    // The overall limit equals the connect limit, 30 seconds, instead of the 120 a plain POST
    // gets.
    exchange.overallTimeout = kConnectTimeoutSeconds;
    return exchange;
}

// A null body makes a GET with 3 seconds for connecting and for the whole exchange; a POST gets 30
// for both and reads the cookie file.
CJsonHttpClient::Exchange CJsonHttpClient::SecureExchange(const std::string& url, const std::string* body,
                                                          const char* caPath) {
    Exchange exchange{url};
    exchange.body = body;
    exchange.secure = true;
    exchange.caPath = caPath;
    if (body == nullptr) {
        exchange.connectTimeout = exchange.overallTimeout = kSecureGetTimeoutSeconds;
    } else {
        exchange.connectTimeout = exchange.overallTimeout = kSecurePostTimeoutSeconds;
        exchange.cookieFile = kSecureCookieFile;
    }
    return exchange;
}

int CJsonHttpClient::Get(const std::string& url, std::string& response) { return Perform(PlainGet(url), response); }

int CJsonHttpClient::Get(const std::string& url, Json::Value& result) { return PerformJson(PlainGet(url), result); }

int CJsonHttpClient::Gets(const std::string& url, std::string& response, const char* caPath) {
    return Perform(SecureExchange(url, nullptr, caPath), response);
}

int CJsonHttpClient::Gets(const std::string& url, Json::Value& result, const char* caPath) {
    return PerformJson(SecureExchange(url, nullptr, caPath), result);
}

int CJsonHttpClient::Posts(const std::string& url, const std::string& body, std::string& response, const char* caPath) {
    return Perform(SecureExchange(url, &body, caPath), response);
}

int CJsonHttpClient::Posts(const std::string& url, const Json::Value& params, Json::Value& result, const char* caPath) {
    const std::string body = EncodeForm(params);
    return PerformJson(SecureExchange(url, &body, caPath), result);
}
