#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

// The speed of a transfer over the last few seconds, so that the figure shown is steady: the
// bytes counted in short slots, and the sum of the slots within the window over its length
// (or over the time since the meter started, while that is shorter).
class SpeedMeter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kWindow{3000};
    static constexpr std::chrono::milliseconds kSlot{100};

    explicit SpeedMeter(Clock::time_point start);

    void Add(std::int64_t bytes, Clock::time_point now);
    double BytesPerSecond(Clock::time_point now) const;

private:
    struct Slot {
        Clock::time_point begin;
        std::int64_t bytes;
    };

    Clock::time_point start_;
    std::deque<Slot> slots_;
};
