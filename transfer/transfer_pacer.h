#pragma once

#include <curl/curl.h>

#include <cstdint>

#include "transfer/speed_meter.h"
#include "transfer/task.h"
#include "transfer/token_bucket.h"

// Watches the requests of one run of a task as their bytes stream:
// - ends a request in flight as soon as the run is no longer current (paused, deleted,
//   replaced or the program ending), instead of when the reply is complete;
// - holds the transfer to the task's maximum speed, read at every step so that a new limit
//   applies at once;
// - keeps the task's speed as a moving average of the bytes moved.
// One pacer serves the requests of a run one after another, on the run's thread.
class TransferPacer {
public:
    TransferPacer(CTask& task, CTask::RunToken run);

    // Before every request on h.
    void Attach(CURL* h);

private:
    // Longest single sleep while held back, so that a pause still ends the request promptly.
    static constexpr std::chrono::milliseconds kLongestWait{50};

    static int Progress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                        curl_off_t uploaded);
    // False once the run is no longer current.
    bool Moved(std::int64_t bytes);

    CTask& task_;
    CTask::RunToken run_;
    TokenBucket bucket_;
    SpeedMeter meter_;
    curl_off_t seen_ = 0;  // bytes of the current request counted so far
};
