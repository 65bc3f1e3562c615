#pragma once

#include <chrono>
#include <cstdint>

// The size of the next ranged request or upload piece. One small request per round trip leaves
// a real network line idle, so the size doubles after each request answered fast and halves
// after a failed or slow one, always within [smallest, largest]. Pinned, it stays at smallest
// (for a service that needs the small requests).
class RequestSize {
public:
    // Answered within this: the next request may be twice as large.
    static constexpr std::chrono::milliseconds kFastReply{250};
    // Answered after this: the next request is half as large. Between the two the size stays,
    // so a line whose best size takes a little longer than kFastReply does not see-saw.
    static constexpr std::chrono::milliseconds kSlowReply{1000};

    RequestSize(std::int64_t smallest, std::int64_t largest, bool pinned);

    std::int64_t Bytes() const { return bytes_; }
    void Answered(std::chrono::steady_clock::duration took);
    void Failed();
    // From now on only the smallest size.
    void Pin();

private:
    void Halve();

    std::int64_t smallest_;
    std::int64_t largest_;
    std::int64_t bytes_;
};
