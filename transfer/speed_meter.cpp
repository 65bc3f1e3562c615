#include "transfer/speed_meter.h"

#include <algorithm>

SpeedMeter::SpeedMeter(Clock::time_point start) : start_(start) {}

void SpeedMeter::Add(std::int64_t bytes, Clock::time_point now) {
    while (!slots_.empty() && now - slots_.front().begin >= kWindow) slots_.pop_front();
    if (!slots_.empty() && now - slots_.back().begin < kSlot) {
        slots_.back().bytes += bytes;
    } else {
        slots_.push_back({now, bytes});
    }
}

double SpeedMeter::BytesPerSecond(Clock::time_point now) const {
    std::int64_t bytes = 0;
    for (const Slot& slot : slots_) {
        if (now - slot.begin < kWindow) bytes += slot.bytes;
    }
    // A short start would show the first read's burst as a huge speed: at least one slot long.
    const Clock::duration span = std::clamp<Clock::duration>(now - start_, kSlot, kWindow);
    return static_cast<double>(bytes) / std::chrono::duration<double>(span).count();
}
