/*
 * Throttles, measures and cancels a run's requests from inside curl's progress callback. Progress
 * turns curl's totals into newly moved bytes, and Moved pays for them by sleeping in the callback,
 * which holds up the transfer itself. Attach restarts the byte count for each request, while
 * bucket and meter carry over.
 */
#include "transfer/transfer_pacer.h"

#include <algorithm>
#include <thread>

TransferPacer::TransferPacer(CTask& task, CTask::RunToken run)
    : task_(task), run_(run), bucket_(TokenBucket::Clock::now()), meter_(SpeedMeter::Clock::now()) {}

void TransferPacer::Attach(CURL* h) {
    seen_ = 0;
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TransferPacer::Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

int TransferPacer::Progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* pacer = static_cast<TransferPacer*>(self);
    const curl_off_t now = downloaded + uploaded;
    // Totals are cumulative: 5000 after 3000 counts 2000, and a smaller total counts 0.
    const curl_off_t moved = std::max<curl_off_t>(0, now - pacer->seen_);
    pacer->seen_ = std::max(pacer->seen_, now);
    return pacer->Moved(moved) ? 0 : 1;
}

bool TransferPacer::Moved(std::int64_t bytes) {
    if (!task_.IsRunActive(run_)) return false;
    auto now = TokenBucket::Clock::now();
    bucket_.SetRate(LimitBytesPerSecond(task_.GetMaxSpeed()), now);
    // Take(0) charges nothing more; it returns the debt still left under the current limit.
    for (auto wait = bucket_.Take(bytes, now); wait > wait.zero(); wait = bucket_.Take(0, now)) {
        std::this_thread::sleep_for(std::min<TokenBucket::Clock::duration>(wait, kLongestWait));
        if (!task_.IsRunActive(run_)) return false;
        now = TokenBucket::Clock::now();
        bucket_.SetRate(LimitBytesPerSecond(task_.GetMaxSpeed()), now);
    }
    // Counted once paid for: one step may bring a burst of reads, which the wait spreads out.
    meter_.Add(bytes, now);
    task_.SetTrransfSpeed(static_cast<float>(meter_.BytesPerSecond(now) / 1024));
    return true;
}
