#pragma once

#include <chrono>
#include <cstdint>

// Holds a transfer to a rate smoothly: every byte moved takes a token, tokens come back at the
// rate and collect up to a short burst. Bytes may be taken on credit (a network read cannot be
// split); the debt is the time to wait before moving more.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;
    // The burst: this long at the rate, so that the pace is smooth yet a read never waits for
    // tokens it could have collected.
    static constexpr std::chrono::milliseconds kBurst{100};

    explicit TokenBucket(Clock::time_point now);

    // Bytes per second; 0 or less means unlimited. Takes effect from now on.
    void SetRate(double bytesPerSecond, Clock::time_point now);
    // Takes bytes moved at now; returns how long to wait before moving more (zero for none).
    Clock::duration Take(std::int64_t bytes, Clock::time_point now);

private:
    void Refill(Clock::time_point now);
    double Burst() const;

    double rate_ = 0;  // bytes per second; 0 unlimited
    double tokens_ = 0;
    Clock::time_point refilledAt_;
};

// A task's maximum speed in KB/s as bytes per second for the bucket: 0 for unlimited (0, a
// negative value or INT_MAX, the value of a task that never had a limit).
double LimitBytesPerSecond(int maxSpeedKBps);
