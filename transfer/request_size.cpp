/*
 * Moves the request size by factors of two between its bounds.
 */
#include "transfer/request_size.h"

#include <algorithm>

// A largest below smallest is raised to it, so the bounds never cross.
RequestSize::RequestSize(std::int64_t smallest, std::int64_t largest, bool pinned)
    : smallest_(smallest), largest_(pinned ? smallest : std::max(smallest, largest)), bytes_(smallest) {}

void RequestSize::Answered(std::chrono::steady_clock::duration took) {
    if (took < kFastReply) {
        // With a largest of 500, a fast reply takes 300 to 500, not 600.
        bytes_ = std::min(largest_, bytes_ * 2);
    } else if (took > kSlowReply) {
        Halve();
    }
}

void RequestSize::Failed() { Halve(); }

void RequestSize::Pin() {
    largest_ = smallest_;
    bytes_ = smallest_;
}

void RequestSize::Halve() { bytes_ = std::max(smallest_, bytes_ / 2); }
