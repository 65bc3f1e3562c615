#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/json_http_client.h"
#include "transfer/request_size.h"
#include "transfer/task.h"
#include "transfer/transfer_pacer.h"

// The file-transfer operations of the HTTP client. They live beside the tasks they report into,
// so the service client never depends on the transfer engine; each takes the client whose
// handles (trace, shared connections) it uses.

inline constexpr const char* kTransferUserAgent = "marlet client/1.0";
inline constexpr const char* kPartialFileSuffix = ".tmp";
// Bytes asked for by one ranged request: the first (and every one when the sizes are pinned),
// and the most a range grows to.
inline constexpr std::int64_t kRangeBytes = 1024;
inline constexpr std::int64_t kLargestRangeBytes = std::int64_t{8} * 1024 * 1024;
// A post refused as too large: HTTP 413 whatever its body says, or the service's own code.
inline constexpr int kPostTooLarge = 413;
// A connected transfer that moves less than this many bytes per second for kStallSeconds fails.
inline constexpr long kStallBytesPerSecond = 1;
inline constexpr long kStallSeconds = 30;
// Failed range requests in a row that end a batch.
inline constexpr int kFailuresPerBatch = 3;

// One multipart/form-data POST: every file as a part "sendfile", a field "submit" = "send",
// every member of params as a field, every member of headers as a header line. The JSON reply
// (or the transport failure, as 99900 + code; HTTP 413 as kPostTooLarge) goes into result. A pacer
// watches, limits and measures the post. Returns libcurl's code; 2 without a handle, leaving
// result untouched.
int MultiFormPost(const CJsonHttpClient& client, const std::string& url, const Json::Value& params,
                  const Json::Value& headers, const std::vector<std::string>& files, Json::Value& result,
                  TransferPacer* pacer = nullptr);

// Ranged download of the task's remote file into its local path + ".tmp", rangeSize bytes per GET
// (grown and shrunk by how the ranges are answered), starting at the partial file's size. The
// pacer ends a GET of a run no longer current mid-way, limits the speed and measures it. The partial file is held
// locked for the batch (another run holding it: nothing is requested); a reply is appended only when it is exactly the
// asked range, the run is still current and the file is exactly as long as the range's offset. Stops when the file is
// complete, the run is no longer active, the file changed under it, or after kFailuresPerBatch failed requests in a
// row. An unknown or zero size makes no request. When the partial file cannot be opened (or what is at its place is not
// the file this task created: see OpenPartialFileOf) or written the task fails (-2) and is saved through its sink.
// Returns the bytes appended.
std::int64_t GetRemoteFile(const CJsonHttpClient& client, const std::string& url, const Json::Value& params,
                           const Json::Value& headers, CTask& task, CTask::RunToken run, RequestSize& rangeSize,
                           TransferPacer& pacer);

// One GET of a whole small file (a thumbnail) into the task's local path + ".tmp", made up to
// attempts times while it fails and the run is active. Every attempt starts the partial file
// afresh; an error status counts as a failure and leaves it empty.
void GetRemoteThumbFile(const CJsonHttpClient& client, const std::string& url, const Json::Value& headers, CTask& task,
                        CTask::RunToken run, int attempts);

// Attempts GetRemoteThumbFile makes at most for a configured retry count.
int ThumbAttempts(int maxRetry);

// Size of a local file; 0 when it is missing or unreadable.
std::int64_t LocalFileSize(const std::string& path);
