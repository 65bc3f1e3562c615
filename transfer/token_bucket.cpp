/*
 * Limits a transfer's rate with a token balance that may go negative. A rate change and a take
 * both refill first, so time already passed is credited at the old rate.
 */
#include "transfer/token_bucket.h"

#include <algorithm>
#include <climits>

TokenBucket::TokenBucket(Clock::time_point now) : refilledAt_(now) {}

void TokenBucket::SetRate(double bytesPerSecond, Clock::time_point now) {
    if (bytesPerSecond == rate_) return;
    Refill(now);
    const bool wasUnlimited = rate_ <= 0;
    rate_ = std::max(0.0, bytesPerSecond);
    // A limit set during a transfer starts with one burst, not with what an unlimited bucket held.
    tokens_ = wasUnlimited ? Burst() : std::min(tokens_, Burst());
}

TokenBucket::Clock::duration TokenBucket::Take(std::int64_t bytes, Clock::time_point now) {
    if (rate_ <= 0) return Clock::duration::zero();
    Refill(now);
    tokens_ -= static_cast<double>(bytes);
    if (tokens_ >= 0) return Clock::duration::zero();
    // At 1,024,000 bytes/s the burst is 102,400 tokens; taking 204,800 from a full bucket leaves
    // -102,400, a wait of 0.1 s.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(-tokens_ / rate_));
}

void TokenBucket::Refill(Clock::time_point now) {
    if (now > refilledAt_ && rate_ > 0) {
        tokens_ = std::min(Burst(), tokens_ + std::chrono::duration<double>(now - refilledAt_).count() * rate_);
    }
    // Never moves backwards, so an earlier now cannot credit the same time twice.
    refilledAt_ = std::max(refilledAt_, now);
}

double TokenBucket::Burst() const { return rate_ * std::chrono::duration<double>(kBurst).count(); }

double LimitBytesPerSecond(int maxSpeedKBps) {
    if (maxSpeedKBps <= 0 || maxSpeedKBps == INT_MAX) return 0;
    return static_cast<double>(maxSpeedKBps) * 1024;
}
