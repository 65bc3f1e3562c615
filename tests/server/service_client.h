#pragma once
// A small libcurl client speaking the service's wire format, for tests.

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace marlet::testing {

using FormPairs = std::vector<std::pair<std::string, std::string>>;
using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
    long status = 0;
    std::string body;
};

class ServiceClient {
public:
    explicit ServiceClient(std::string baseUrl);
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Registers (when asked) and logs in; the session then goes with every call.
    void signUpAndLogIn(const std::string& account, const std::string& password);
    Json::Value login(const std::string& account, const std::string& password);
    Json::Value registerAccount(const std::string& account, const std::string& password);
    const std::string& userId() const { return userId_; }
    void forgetSession() { userId_.clear(), token_.clear(); }
    void useSession(const std::string& userId, const std::string& token) { userId_ = userId, token_ = token; }
    const std::string& token() const { return token_; }

    // A form POST; the JSON reply, or {"code": 99900} when the reply is not JSON.
    Json::Value call(const std::string& path, const FormPairs& form = {});
    // Raw POST with exactly this body and these headers (plus the session).
    HttpReply post(const std::string& path, const std::string& body, const HeaderPairs& headers = {});
    HttpReply get(const std::string& path, const HeaderPairs& headers);
    HttpReply download(std::int64_t fileId, const std::string& range, const std::string& path = "/fm/download/new");
    HttpReply thumbnail(std::int64_t fileId);
    Json::Value postPiece(std::int64_t folderId, const std::string& name, const std::string& sname, std::int64_t skip,
                          const std::string& md5, const std::string& piece);

    // Convenience built on the calls above.
    std::int64_t mkdir(std::int64_t parentId, const std::string& name);
    // Uploads a whole file in 102400-byte pieces through verify, state and post; returns the new id.
    std::int64_t upload(std::int64_t folderId, const std::string& name, const std::string& contents);
    Json::Value list(std::int64_t folderId, std::int64_t cursor = 0, std::int64_t count = 50);
    // The entry of that name in a folder listing, or null.
    Json::Value find(std::int64_t folderId, const std::string& name);

private:
    HeaderPairs sessionHeaders() const;
    HttpReply perform(const std::string& url, const std::string* body, const HeaderPairs& headers,
                      const std::string& range);

    std::string baseUrl_;
    void* curl_;
    std::string userId_;
    std::string token_;
    std::string account_;
};

// The JSON object of a reply body, or {"code": 99900, "body": ...} when it is none.
Json::Value parseReply(const std::string& body);
std::string percentEncode(const std::string& text);
std::string base64(const std::string& bytes);
std::string md5Hex(const std::string& bytes);
// Deterministic test contents of the given size.
std::string patternBytes(size_t size, unsigned seed = 1);
// A unique account name for one test.
std::string uniqueAccount(const std::string& hint);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace marlet::testing
