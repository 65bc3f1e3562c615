#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A network line between programs on this machine: a TCP proxy on a loopback port in front of
// a server port. Each direction is one line shared by every connection through the proxy: its
// bytes leave one after another at the line's rate and arrive a fixed delay later (a home
// connection to a nearby data centre, say). A bounded queue per connection stands for the
// buffers on the way, so a sender that outruns the line is held back as by a real network.
class LineModel {
public:
    LineModel(std::uint16_t serverPort, double bytesPerSecond, std::chrono::microseconds oneWayDelay);
    ~LineModel();
    LineModel(const LineModel&) = delete;
    LineModel& operator=(const LineModel&) = delete;

    std::uint16_t Port() const { return port_; }

    // One direction of the line: when it is free to send the next byte.
    struct Direction {
        std::mutex mutex;
        std::chrono::steady_clock::time_point freeAt{};
    };

private:
    class Pipe;
    void Accept();

    const std::uint16_t serverPort_;
    const double bytesPerSecond_;
    const std::chrono::microseconds delay_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    Direction up_;
    Direction down_;
    std::mutex pipesMutex_;
    std::vector<std::unique_ptr<Pipe>> pipes_;
    std::thread acceptor_;
};
