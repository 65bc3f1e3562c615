/*
 * Turns method calls into HTTP requests on one reusable libcurl handle and turns the replies back
 * into JSON or a raw status and body. Form calls run through call(), post() and perform(), while
 * postPiece() builds its own multipart request. A successful login() stores the session that
 * sessionHeaders() adds to later requests, so it has to come before calls that need an account.
 * Transport failures throw; server refusals come back as replies, except in signUpAndLogIn(),
 * mkdir() and upload(), which throw on a nonzero code.
 */
#include "service_client.h"

#include <curl/curl.h>
#include <json/reader.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace marlet::testing {

namespace {
// libcurl may deliver a reply in several chunks, so each is appended. Returning a number other
// than the bytes received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

}  // namespace

Json::Value parseReply(const std::string& body) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Valid JSON that is not an object, such as an array, counts as a failure too, because callers
    // look members up by name.
    if (!reader->parse(body.data(), body.data() + body.size(), &value, &errors) || !value.isObject()) {
        Json::Value failure;
        failure["code"] = 99900;
        failure["body"] = body;
        return failure;
    }
    return value;
}

namespace {
constexpr size_t kPieceBytes = 102400;
}  // namespace

ServiceClient::ServiceClient(std::string baseUrl) : baseUrl_(std::move(baseUrl)), curl_(curl_easy_init()) {
    if (!curl_) throw std::runtime_error("curl_easy_init failed");
}

ServiceClient::~ServiceClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

// An empty user id means logged out, and then just the client tag is sent. useSession() leaves
// account_ alone, so usr_name keeps the value of the last successful login.
HeaderPairs ServiceClient::sessionHeaders() const {
    if (userId_.empty()) return {{"client_tag", "1"}};
    return {{"client_tag", "1"}, {"usr_id", userId_}, {"usr_name", account_}, {"usr_token", token_}};
}

HttpReply ServiceClient::perform(const std::string& url, const std::string* body, const HeaderPairs& headers,
                                 const std::string& range) {
    CURL* curl = static_cast<CURL*>(curl_);
    // Clears the options of the previous request, so that a GET after a POST does not inherit its
    // body. Open connections survive the reset and can be reused.
    curl_easy_reset(curl);
    HttpReply reply;
    curl_slist* list = nullptr;
    // An empty value produces "name:", which libcurl takes as a request to leave the header out,
    // not to send it empty.
    for (const auto& [name, value] : headers) list = curl_slist_append(list, (name + ":" + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A null body means GET, while an empty string still makes a POST. libcurl keeps the pointer
    // without copying, so the body must live until the transfer ends, and the explicit size lets
    // it contain zero bytes.
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    CURLcode rc = curl_easy_perform(curl);
    // libcurl does not copy the header list, so it is freed only after the transfer, and before
    // the throw below so that a failure does not leak it.
    curl_slist_free_all(list);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("transport failure: ") + curl_easy_strerror(rc));
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

Json::Value ServiceClient::call(const std::string& path, const FormPairs& form) {
    std::string body;
    // Values are escaped but names go out as they are: f_name "a b" and f_pid "1" become
    // "f_name=a%20b&f_pid=1". Repeated names are kept, since the form is a list of pairs.
    for (const auto& [name, value] : form) body += (body.empty() ? "" : "&") + name + "=" + percentEncode(value);
    HeaderPairs headers = sessionHeaders();
    headers.emplace_back("ContentEncoding", "UTF-8");
    return parseReply(post(path, body, headers).body);
}

HttpReply ServiceClient::post(const std::string& path, const std::string& body, const HeaderPairs& headers) {
    // Headers from the caller replace the session headers instead of joining them, so a caller
    // that passes its own must include the session.
    HeaderPairs all = headers.empty() ? sessionHeaders() : headers;
    return perform(baseUrl_ + path, &body, all, "");
}

// Sends exactly the given headers and no session, which lets tests try broken credentials.
HttpReply ServiceClient::get(const std::string& path, const HeaderPairs& headers) {
    return perform(baseUrl_ + path, nullptr, headers, "");
}

HttpReply ServiceClient::download(std::int64_t fileId, const std::string& range, const std::string& path) {
    HeaderPairs headers = sessionHeaders();
    headers.emplace_back("f_id", std::to_string(fileId));
    return perform(baseUrl_ + path + "?", nullptr, headers, range);
}

HttpReply ServiceClient::thumbnail(std::int64_t fileId) {
    HeaderPairs headers = sessionHeaders();
    headers.emplace_back("f_id", std::to_string(fileId));
    return perform(baseUrl_ + "/fm/download/thumb", nullptr, headers, "");
}

// Sends one piece as a multipart file, with everything that describes it in headers. The name is
// Base64-encoded here, so callers pass it plain.
Json::Value ServiceClient::postPiece(std::int64_t folderId, const std::string& name, const std::string& sname,
                                     std::int64_t skip, const std::string& md5, const std::string& piece) {
    CURL* curl = static_cast<CURL*>(curl_);
    curl_easy_reset(curl);
    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, "sendfile");
    curl_mime_filename(part, ("split_file_0123456789abcdef0123456789abcdef." + std::to_string(skip)).c_str());
    // The explicit size keeps zero bytes in the piece; libcurl makes its own copy of the data.
    curl_mime_data(part, piece.data(), piece.size());
    part = curl_mime_addpart(mime);
    curl_mime_name(part, "submit");
    curl_mime_data(part, "send", CURL_ZERO_TERMINATED);
    HeaderPairs headers = sessionHeaders();
    headers.insert(headers.end(), {{"f_pid", std::to_string(folderId)},
                                   {"f_name", base64(name)},
                                   {"s_name", sname},
                                   {"skip", std::to_string(skip)},
                                   {"md5", md5}});
    curl_slist* list = nullptr;
    for (const auto& [n, v] : headers) list = curl_slist_append(list, (n + ":" + v).c_str());
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, (baseUrl_ + "/fm/upload").c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "marlet client/1.0");
    CURLcode rc = curl_easy_perform(curl);
    // The list and the form must both outlive the transfer, and both are released before a
    // possible throw.
    curl_slist_free_all(list);
    curl_mime_free(mime);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("transport failure: ") + curl_easy_strerror(rc));
    return parseReply(body);
}

Json::Value ServiceClient::registerAccount(const std::string& account, const std::string& password) {
    return call("/usr/register", {{"usr_name", account}, {"usr_pwd", base64(password)}});
}

Json::Value ServiceClient::login(const std::string& account, const std::string& password) {
    Json::Value reply = call("/usr/login", {{"usr_name", account}, {"usr_pwd", base64(password)}});
    // A refused login leaves the earlier session in place, so the client goes on acting as the
    // previous user.
    if (reply["code"].asInt() == 0) {
        userId_ = reply["usr_id"].asString();
        token_ = reply["usr_token"].asString();
        account_ = account;
    }
    return reply;
}

void ServiceClient::signUpAndLogIn(const std::string& account, const std::string& password) {
    Json::Value reg = registerAccount(account, password);
    if (reg["code"].asInt() != 0) throw std::runtime_error("register failed: " + reg.toStyledString());
    Json::Value reply = login(account, password);
    if (reply["code"].asInt() != 0) throw std::runtime_error("login failed: " + reply.toStyledString());
}

std::int64_t ServiceClient::mkdir(std::int64_t parentId, const std::string& name) {
    Json::Value reply = call("/fm/mkdir", {{"f_name", name}, {"f_pid", std::to_string(parentId)}});
    if (reply["code"].asInt() != 0) throw std::runtime_error("mkdir failed: " + reply.toStyledString());
    return reply["f_id"].asInt64();
}

// The server decides where each piece starts. For 250000 bytes, with the skip advancing by what
// was sent, the pieces start at 0, 102400 and 204800, and the last holds 45200 bytes. An empty
// file still posts one empty piece.
std::int64_t ServiceClient::upload(std::int64_t folderId, const std::string& name, const std::string& contents) {
    // The digest covers the whole file and goes unchanged with every piece.
    std::string md5 = md5Hex(contents);
    std::string sname;
    // The limit turns a server that never reports completion into an error instead of an endless
    // loop.
    for (int cycle = 0; cycle < 100000; ++cycle) {
        Json::Value verify =
            call("/fm/upload/verify",
                 {{"f_name", name}, {"f_pid", std::to_string(folderId)}, {"f_size", std::to_string(contents.size())}});
        if (verify["code"].asInt() != 0) throw std::runtime_error("verify refused: " + verify.toStyledString());
        // The first round sends an empty s_name and receives one; later rounds send it back to
        // continue the same upload.
        Json::Value state = call("/fm/upload/state", {{"s_name", sname}});
        if (state["code"].asInt() != 0) throw std::runtime_error("state refused: " + state.toStyledString());
        sname = state["sname"].asString();
        auto skip = static_cast<size_t>(state["skip"].asInt64());
        Json::Value posted =
            postPiece(folderId, name, sname, static_cast<std::int64_t>(skip), md5, contents.substr(skip, kPieceBytes));
        if (posted["code"].asInt() != 0) throw std::runtime_error("post refused: " + posted.toStyledString());
        // A "fid" in the reply marks the file as complete; without it the next round asks for the
        // new skip.
        if (posted.isMember("fid")) return posted["fid"].asInt64();
    }
    throw std::runtime_error("upload never finished");
}

Json::Value ServiceClient::list(std::int64_t folderId, std::int64_t cursor, std::int64_t count) {
    return call(
        "/fm",
        {{"cursor", std::to_string(cursor)}, {"f_id", std::to_string(folderId)}, {"offset", std::to_string(count)}});
}

Json::Value ServiceClient::find(std::int64_t folderId, const std::string& name) {
    // Looks at the first 500 entries only, so a name further down a larger folder yields null.
    Json::Value listing = list(folderId, 0, 500);
    for (const auto& entry : listing["files"]) {
        if (entry["f_name"].asString() == name) return entry;
    }
    return Json::Value();
}

std::string percentEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be invalid for isalnum and would index
    // before the start of kHex. A space is 0x20 and becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string base64(const std::string& bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The libsodium length includes the closing zero byte, which is cut off here. Three input
    // bytes need 5, leaving 4 characters.
    out.resize(out.size() - 1);
    return out;
}

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the closing zero that snprintf writes.
    char two[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string patternBytes(size_t size, unsigned seed) {
    std::string out(size, '\0');
    unsigned state = seed * 2654435761u + 1;
    for (auto& c : out) {
        state = state * 1103515245u + 12345u;
        // Uses bits 16 to 23, because the lowest bits of such a generator repeat after short
        // periods. Unsigned overflow wraps by definition, so the same size and seed give the same
        // bytes everywhere.
        c = static_cast<char>(state >> 16);
    }
    return out;
}

std::string uniqueAccount(const std::string& hint) {
    static std::atomic<int> counter{0};
    return hint + std::to_string(::getpid()) + "x" + std::to_string(counter++) + "@test.local";
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marlet-server-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so the string must be writable and
    // holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace marlet::testing
