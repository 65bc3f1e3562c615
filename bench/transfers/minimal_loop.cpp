/*
 * Downloads and uploads a file with plain blocking libcurl calls, as a baseline for the transfer
 * engine. A download asks for consecutive 1024-byte ranges and lets libcurl write them to the
 * file. An upload repeats three requests per piece: verify, state, then a multipart post of the
 * bytes at the offset that the state reply named. The loop ends when a post's reply carries the
 * file's id. Both directions keep one easy handle throughout, so its connections can be reused.
 */
#include "minimal_loop.h"

#include <curl/curl.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "client/base64.h"
#include "client/form_encoding.h"
#include "client/md5.h"

namespace {

// Has to return the full byte count, since libcurl aborts the transfer on anything less.
size_t Append(char* data, size_t size, size_t count, void* text) {
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

// libcurl copies each string, so the vector may go away, but the caller must keep the list until
// the transfer ends and then free it.
curl_slist* Lines(const std::vector<std::string>& lines) {
    curl_slist* list = nullptr;
    for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
    return list;
}

Json::Value PostForm(CURL* h, const std::string& url, const std::vector<std::string>& lines, const std::string& body) {
    std::string reply;
    curl_slist* list = Lines(lines);
    // Drops the options of the previous request, which may point to a freed header list or form,
    // while open connections survive.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // libcurl does not copy this body; it stays valid because the caller's string outlives the
    // blocking call below.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(h);
    curl_slist_free_all(list);
    Json::Value value;
    std::istringstream(reply) >> value;
    return value;
}

}  // namespace

bool MinimalDownload(const std::string& baseUrl, const std::vector<std::string>& sessionLines,
                     const std::string& fileId, long long size, const std::string& localPath) {
    CURL* h = curl_easy_init();
    std::vector<std::string> lines = sessionLines;
    lines.push_back("f_id:" + fileId);
    curl_slist* list = Lines(lines);
    std::FILE* file = std::fopen(localPath.c_str(), "wb");
    curl_easy_setopt(h, CURLOPT_URL, (baseUrl + "/fm/download?").c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    // With no write callback set, libcurl writes the received bytes to this FILE with fwrite, so
    // successive ranges land one after another.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, file);
    bool ok = true;
    for (long long have = 0; have < size && ok; have += 1024) {
        // Range ends are inclusive and the last one is cut at the file's size: 2500 bytes are
        // fetched as 0-1023, 1024-2047 and 2048-2499.
        const long long last = std::min(size, have + 1024) - 1;
        const std::string range = std::to_string(have) + "-" + std::to_string(last);
        curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
        ok = curl_easy_perform(h) == CURLE_OK;
    }
    std::fclose(file);
    curl_slist_free_all(list);
    curl_easy_cleanup(h);
    return ok;
}

std::string MinimalUpload(const std::string& baseUrl, const std::vector<std::string>& sessionLines,
                          const std::string& localPath, const std::string& remoteName) {
    std::ifstream source(localPath, std::ios::binary);
    const std::string md5 = MD5(source).HexDigest();
    // Hashing reads the stream to its end, and the flags left by that would make the size query
    // below fail.
    source.clear();
    source.seekg(0, std::ios::end);
    const long long size = source.tellg();
    CURL* h = curl_easy_init();
    // Empty in the first state request; the name that the reply returns is sent back in each later
    // one.
    std::string sname;
    std::string fileId;
    std::string piece(102400, '\0');
    while (fileId.empty()) {
        Json::Value params;
        params["f_pid"] = "1";
        params["f_name"] = remoteName;
        params["f_size"] = static_cast<Json::Int64>(size);
        // Any non-zero code leaves the loop with fileId still empty, which is the failure result.
        if (PostForm(h, baseUrl + "/fm/upload/verify", sessionLines, EncodeForm(params))["code"].asInt() != 0) break;
        Json::Value state = PostForm(h, baseUrl + "/fm/upload/state", sessionLines, "s_name=" + PercentEncode(sname));
        if (state["code"].asInt() != 0) break;
        sname = state["sname"].asString();
        const long long skip = state["skip"].asInt64();
        // The server's offset decides what is sent next, not a local counter. If it advances by
        // whole pieces, 32 MiB takes 328 posts: 327 of 102400 bytes and a last one of 69632.
        source.seekg(skip);
        source.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const std::size_t bytes = static_cast<std::size_t>(source.gcount());
        // A short final read sets the end and fail flags, which would block reads in a further
        // round.
        source.clear();

        std::vector<std::string> lines = sessionLines;
        for (const std::string& line :
             {std::string("f_pid:1"), "f_name:" + Base64Encode(remoteName), std::string("f_mime:"), "s_name:" + sname,
              "skip:" + std::to_string(skip), "md5:" + md5}) {
            lines.push_back(line);
        }
        curl_slist* list = Lines(lines);
        // Clears the form options left by PostForm, whose header list has already been freed.
        curl_easy_reset(h);
        curl_mime* mime = curl_mime_init(h);
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, "sendfile");
        curl_mime_filename(part, ("split_file_" + std::to_string(skip)).c_str());
        // Copies the bytes, and only as many as were read, so a short last piece does not carry
        // old data from the buffer.
        curl_mime_data(part, piece.data(), bytes);
        part = curl_mime_addpart(mime);
        curl_mime_name(part, "submit");
        curl_mime_data(part, "send", CURL_ZERO_TERMINATED);
        std::string reply;
        curl_easy_setopt(h, CURLOPT_URL, (baseUrl + "/fm/upload").c_str());
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
        const CURLcode code = curl_easy_perform(h);
        curl_mime_free(mime);
        curl_slist_free_all(list);
        if (code != CURLE_OK) break;
        Json::Value answer;
        std::istringstream(reply) >> answer;
        // A reply without an id means that more pieces are due, so the loop goes round again.
        if (answer.isMember("fid")) fileId = answer["fid"].asString();
    }
    curl_easy_cleanup(h);
    return fileId;
}
