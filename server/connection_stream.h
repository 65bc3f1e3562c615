#pragma once
// One client connection as httplib reads and writes it, with bounds httplib lacks: the
// headers of each request must arrive whole by a deadline and within a byte budget, and a
// request body is read only when it is allowed, never past its budget.

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace marlet::server {

class ConnectionStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;
    struct Timeouts {
        std::chrono::milliseconds read;   // longest wait for any single read
        std::chrono::milliseconds write;  // longest wait for any single write
    };

    // Takes over the socket and closes it when destroyed. `stopping` cuts every wait short.
    ConnectionStream(int sock, Timeouts timeouts, std::function<bool()> stopping);
    ~ConnectionStream() override;
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    const std::string& remoteAddress() const { return remoteAddress_; }
    // Waits up to `idle` for the next request to begin; false when none comes.
    bool awaitRequest(std::chrono::milliseconds idle);
    // The request line and headers must arrive by `deadline`, in at most `maxBytes`.
    void expectHeaders(Clock::time_point deadline, std::size_t maxBytes);
    // The headers are in: the body may take up to `maxBytes`, with no overall deadline.
    void expectBody(std::size_t maxBytes);
    // Not a byte of the body is read; the connection ends after the answer.
    void refuseBody();
    bool mustClose() const { return mustClose_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    bool waitFor(short events, Clock::time_point until) const;
    // After a refusal the client may still be sending: reading a little of it first lets the
    // answer arrive instead of being cut off by a reset.
    void closeGently();

    int sock_;
    Timeouts timeouts_;
    std::function<bool()> stopping_;
    std::string remoteAddress_;
    int remotePort_ = 0;
    std::array<char, 8192> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool readingHeaders_ = false;
    Clock::time_point headerDeadline_;
    std::size_t budget_ = 0;
    bool mustClose_ = false;
};

}  // namespace marlet::server
