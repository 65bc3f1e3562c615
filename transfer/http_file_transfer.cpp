/*
 * Performs the HTTP requests behind the transfers, each call on a curl handle of its own. A
 * download batch opens the partial file, asks for the range that starts at its current length,
 * holds the reply in memory, and appends it only after checking it and finding the run still
 * current. The file's length is thus the resume point. Thumbnails are written straight to their
 * file instead, and posts are sent as multipart forms whose reply is parsed as JSON.
 */
#include "transfer/http_file_transfer.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "client/curl_handles.h"
#include "client/form_encoding.h"
#include "client/reply_limits.h"
#include "transfer/partial_file.h"
#include "transfer/range_reply.h"
#include "transfer/redirect_policy.h"
#include "transfer/task_partial_file.h"
#include "transfer/task_sink.h"

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using MimePtr = std::unique_ptr<curl_mime, MimeFree>;

// The handle keeps referring to `url` (its redirects are checked against it).
void SetTransferOptions(CURL* h, const std::string& url, const curl_slist* headerList) {
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    FollowRedirectsWithinOrigin(h, url);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kTransferUserAgent);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // These two work as a pair: curl gives up when the speed stays below the limit for that many
    // seconds, so a slow transfer that keeps moving is not cut off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // curl does not copy the list, so the caller must keep it until the transfer is over.
    if (headerList != nullptr) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList);
}

// Fails the task when its partial file cannot be opened; the record survives in the database.
void FailOnLocalFile(CTask& task, CTask::RunToken run) {
    {
        std::lock_guard lock(task.GetLock());
        // Checked under the same lock as the change, so a run that is no longer current does not
        // overwrite the task's newer state. Saving follows once the lock is released.
        if (!task.IsRunActive(run)) return;
        task.ChangeState(CTask::kStateDeleted);
    }
    task.Sink().SaveTask(task);
}

// A thumbnail's partial file, emptied; a link or a file not ours at its place is refused.
FilePtr OpenPartialFile(const std::string& path) {
    const int descriptor = OpenForRewrite(path);
    if (descriptor < 0) return nullptr;
    // On success the FILE owns the descriptor and closes it; only a failed fdopen leaves it to be
    // closed here.
    FilePtr file(::fdopen(descriptor, "wb"));
    if (!file) ::close(descriptor);
    return file;
}

// Appends a range's bytes under the task's lock and only while the run is current: a run that
// was paused, deleted or replaced while its request was in flight writes nothing (none).
std::optional<PartialFile::AppendResult> AppendForRun(CTask& task, CTask::RunToken run, PartialFile& file,
                                                      std::int64_t offset, std::string_view bytes) {
    std::lock_guard lock(task.GetLock());
    if (!task.IsRunActive(run)) return std::nullopt;
    return file.AppendAt(offset, bytes);
}

// The body of one ranged reply, kept until its status says whether it belongs in the file.
struct RangeReply {
    std::string body;
    std::size_t limit = 0;
    std::string contentRange;

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* reply = static_cast<RangeReply*>(self);
        const size_t bytes = size * count;
        // Returning less than was offered makes curl abort the request. This stops a server that
        // ignores the range and sends the whole file from filling memory.
        if (reply->body.size() + bytes > reply->limit) return 0;  // more than asked: refuse
        reply->body.append(data, bytes);
        return bytes;
    }

    static size_t Header(char* data, size_t size, size_t count, void* self) {
        // Called once per header line. Lines without a content range are passed over but still
        // reported as consumed, since any other count would abort the request.
        if (const auto value = ContentRangeValue(std::string_view(data, size * count)))
            static_cast<RangeReply*>(self)->contentRange = *value;
        return size * count;
    }

    bool Answers(long status, std::int64_t first, std::int64_t wanted, std::int64_t total) const {
        return AnswersRange(status, contentRange, static_cast<std::int64_t>(body.size()), first, wanted, total);
    }
};

}  // namespace

std::int64_t LocalFileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A missing file and an empty one both give 0, so callers can only test for more than 0.
    return error ? 0 : static_cast<std::int64_t>(size);
}

// The first try plus the retries: 5 gives 6 attempts, while 0 or a negative setting falls back to
// 3 retries and gives 4.
int ThumbAttempts(int maxRetry) { return 1 + (maxRetry > 0 ? maxRetry : 3); }

int MultiFormPost(const CJsonHttpClient& client, const std::string& url, const Json::Value& params,
                  const Json::Value& headers, const std::vector<std::string>& files, Json::Value& result,
                  TransferPacer* pacer) {
    CurlEasyPtr handle = client.NewHandle();
    // The caller's result is left untouched in this case; only the return code tells of the
    // failure.
    if (!handle) return CURLE_FAILED_INIT;
    CURL* h = handle.get();
    // Declared after the handle and therefore freed before it, yet still alive throughout the
    // request.
    const MimePtr mime(curl_mime_init(h));
    for (const std::string& file : files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "sendfile");
        // curl reads the file while the request runs, so it must stay in place until then. The
        // part's file name becomes the last component of the path.
        curl_mime_filedata(part, file.c_str());
    }
    if (!files.empty()) {
        curl_mimepart* submit = curl_mime_addpart(mime.get());
        curl_mime_name(submit, "submit");
        curl_mime_data(submit, "send", CURL_ZERO_TERMINATED);
    }
    if (!IsNoneSentinel(params) && params.isObject()) {
        for (const std::string& name : params.getMemberNames()) {
            curl_mimepart* field = curl_mime_addpart(mime.get());
            curl_mime_name(field, name.c_str());
            const Json::Value& value = params[name];
            // asString throws on objects and arrays, so those are sent as JSON text.
            const std::string text = value.isObject() || value.isArray() ? value.toStyledString() : value.asString();
            // curl copies these bytes, so the text may go out of scope with this turn of the loop.
            curl_mime_data(field, text.c_str(), text.size());
        }
    }
    const CurlSlistPtr headerList = MakeHeaderList(HeaderLines(headers));
    std::string response;
    SetTransferOptions(h, url, headerList.get());
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendJsonReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    if (pacer != nullptr) pacer->Attach(h);
    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    InterpretReply(code, response, result);
    // A proxy or front end in the way answers an oversized post with its own page, not our JSON.
    if (code == CURLE_OK && status == kPostTooLarge) {
        // Replaces whatever InterpretReply made of the page. The function still returns CURLE_OK,
        // so a caller learns of the refusal from the code in the result.
        result = Json::Value(Json::objectValue);
        result["code"] = kPostTooLarge;
        result["error"] = "request too large";
    }
    return code;
}

// Returns the bytes this batch added, with 0 meaning that nothing moved. It goes on until the file
// has its full length, the run ends, or too many requests in a row fail; deciding whether the
// download is complete is left to the caller.
std::int64_t GetRemoteFile(const CJsonHttpClient& client, const std::string& url, const Json::Value& params,
                           const Json::Value& headers, CTask& task, CTask::RunToken run, RequestSize& rangeSize,
                           TransferPacer& pacer) {
    std::optional<PartialFile> partial;
    switch (OpenPartialFileOf(task, partial)) {
        case PartialFile::OpenResult::Failed:
            FailOnLocalFile(task, run);
            return 0;
        case PartialFile::OpenResult::Busy:
            return 0;  // another run (here or in another process) is writing it
        case PartialFile::OpenResult::Opened:
            break;
    }
    const std::int64_t total = task.GetTaskFileSize();
    if (total <= 0) return 0;  // unknown or empty: the size check decides

    CurlEasyPtr handle = client.NewHandle();
    if (!handle) return 0;
    CURL* h = handle.get();
    const std::string requestUrl = url + "?" + (IsNoneSentinel(params) ? "" : EncodeForm(params));
    const CurlSlistPtr headerList = MakeHeaderList(HeaderLines(headers));
    SetTransferOptions(h, requestUrl, headerList.get());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    RangeReply reply;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &RangeReply::Write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &RangeReply::Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply);

    std::int64_t appended = 0;
    // A negative size means the length could not be read; the loop is then skipped and 0 returned.
    std::int64_t have = partial->Size();
    int failures = 0;
    while (failures < kFailuresPerBatch && have >= 0 && have < total && task.IsRunActive(run)) {
        const std::int64_t wanted = std::min(total - have, rangeSize.Bytes());
        // HTTP ranges include both ends, hence the -1. With a total of 250000, 204800 bytes
        // present and a range size of 102400, 45200 are wanted and the range is "204800-249999".
        const std::string range = std::to_string(have) + "-" + std::to_string(have + wanted - 1);
        curl_easy_setopt(h, CURLOPT_RANGE, range.c_str());
        // The same reply object serves every request on this handle. Leftover bytes would count
        // against the new limit, and an old content range could be taken for this reply's.
        reply.body.clear();
        reply.contentRange.clear();
        reply.limit = static_cast<std::size_t>(wanted);
        pacer.Attach(h);
        const auto sent = std::chrono::steady_clock::now();
        const CURLcode code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // Nothing was written, so the next turn asks again from the same offset, with the size
        // chosen after the failure.
        if (code != CURLE_OK || !reply.Answers(status, have, wanted, total)) {
            rangeSize.Failed();
            ++failures;
            continue;
        }
        rangeSize.Answered(std::chrono::steady_clock::now() - sent);
        const std::optional<PartialFile::AppendResult> result = AppendForRun(task, run, *partial, have, reply.body);
        // No result means the run is no longer current; Moved means the file no longer ends at
        // this offset. Either way the batch stops with what it has added so far, without failing
        // the task.
        if (!result || *result == PartialFile::AppendResult::Moved) break;
        if (*result == PartialFile::AppendResult::Failed) {
            FailOnLocalFile(task, run);
            return appended;
        }
        // Only failures in a row count towards the limit; one good range clears them.
        failures = 0;
        have += wanted;
        appended += wanted;
        // Rounds down, so 100 appears only when the last byte is in: 249999 of 250000 still gives
        // 99.
        task.ChangePercentage(static_cast<int>(have * 100 / total));
    }
    return appended;
}

void GetRemoteThumbFile(const CJsonHttpClient& client, const std::string& url, const Json::Value& headers, CTask& task,
                        CTask::RunToken run, int attempts) {
    const std::string partialPath = task.GetFileLocalPath() + kPartialFileSuffix;
    CurlEasyPtr handle = client.NewHandle();
    if (!handle) return;
    CURL* h = handle.get();
    const CurlSlistPtr headerList = MakeHeaderList(HeaderLines(headers));
    SetTransferOptions(h, url, headerList.get());
    TransferPacer pacer(task, run);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Turns HTTP statuses of 400 and above into curl errors, so that an error page is not accepted
    // as the image.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteThumbnail);
    int attemptsLeft = attempts;
    bool done = false;
    // The count is tested before it is lowered, so 4 attempts allow exactly four requests and 0
    // allows none.
    while (!done && attemptsLeft-- > 0 && task.IsRunActive(run)) {
        const FilePtr file = OpenPartialFile(partialPath);  // a retry starts afresh
        if (!file) {
            FailOnLocalFile(task, run);
            return;
        }
        curl_easy_setopt(h, CURLOPT_WRITEDATA, file.get());
        pacer.Attach(h);
        // Flushing here brings out a late write error, such as a full disk, while the attempt can
        // still be repeated; the result of closing the file is not looked at.
        done = curl_easy_perform(h) == CURLE_OK && std::fflush(file.get()) == 0;
    }
    // Opening empties the file and the unused result closes it at once. The caller then finds 0
    // bytes and does not take a partial image for a finished one.
    if (!done) OpenPartialFile(partialPath);  // a failed attempt leaves nothing behind
}
