/*
 * Serves one client socket to httplib through a single buffer, bounding both the waits and the
 * bytes a request may take. A caller waits with awaitRequest, sets limits with expectHeaders, then
 * with expectBody or refuseBody; read spends the budget these set. Bytes received but not yet
 * asked for stay between begin_ and end_, so they carry over from headers to body and on to the
 * next request. A read that runs into a limit sets mustClose_, which makes the destructor drain
 * input before closing.
 */
#include "server/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace marlet::server {

namespace {
// Waits are cut into slices this long, so that a stopping server is noticed soon.
constexpr auto kWaitSlice = std::chrono::milliseconds(200);
constexpr auto kDrainTime = std::chrono::milliseconds(500);
constexpr std::size_t kMaxDrainBytes = std::size_t{1024} * 1024;

// For a family other than IPv4 or IPv6, ip becomes empty and port keeps its old value.
void addressOf(const sockaddr_storage& storage, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(storage);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
        ::inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}
}  // namespace

ConnectionStream::ConnectionStream(int sock, Timeouts timeouts, std::function<bool()> stopping)
    : sock_(sock), timeouts_(timeouts), stopping_(std::move(stopping)) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
        addressOf(peer, remoteAddress_, remotePort_);
}

ConnectionStream::~ConnectionStream() { closeGently(); }

// Bytes left in the buffer may already belong to the next request, and poll cannot see them, so
// they are checked first.
bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle) {
    return begin_ != end_ || waitFor(POLLIN, Clock::now() + idle);
}

// The budget starts at zero, so read fails until this has been called.
void ConnectionStream::expectHeaders(Clock::time_point deadline, std::size_t maxBytes) {
    readingHeaders_ = true;
    headerDeadline_ = deadline;
    budget_ = maxBytes;
}

void ConnectionStream::expectBody(std::size_t maxBytes) {
    readingHeaders_ = false;
    budget_ = maxBytes;
}

void ConnectionStream::refuseBody() {
    expectBody(0);
    mustClose_ = true;
}

bool ConnectionStream::is_readable() const { return begin_ != end_ || waitFor(POLLIN, Clock::now() + timeouts_.read); }

bool ConnectionStream::is_writable() const { return waitFor(POLLOUT, Clock::now() + timeouts_.write); }

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // Past the budget or the deadline the request is cut off, and so is the connection: what
    // follows would not be a request.
    if (budget_ == 0) {
        mustClose_ = true;
        return -1;
    }
    if (begin_ == end_) {
        auto until = Clock::now() + timeouts_.read;
        // The header deadline is a fixed moment, so headers arriving in small pieces cannot push
        // it back as they would the per-read timeout.
        if (readingHeaders_) until = std::min(until, headerDeadline_);
        ssize_t n = -1;
        do {
            if (!waitFor(POLLIN, until)) {
                mustClose_ = true;
                return -1;
            }
            n = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        } while (n < 0 && (errno == EAGAIN || errno == EINTR));
        if (n <= 0) return n;
        begin_ = 0;
        end_ = static_cast<std::size_t>(n);
    }
    // One recv may bring in more than the budget allows. With a budget of 100 and 300 bytes
    // received, a large read copies 100, leaves 200 buffered, and the next read returns -1.
    std::size_t n = std::min({size, end_ - begin_, budget_});
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    budget_ -= n;
    return static_cast<ssize_t>(n);
}

// Returns what a single send accepted, which may be less than size. MSG_NOSIGNAL turns a write to
// a closed peer into an error return instead of a SIGPIPE.
ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    auto until = Clock::now() + timeouts_.write;
    for (;;) {
        if (!waitFor(POLLOUT, until)) return -1;
        ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0 || (errno != EAGAIN && errno != EINTR)) return n;
    }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = remoteAddress_;
    port = remotePort_;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&local), &length) == 0) addressOf(local, ip, port);
}

// A wait of 450 ms polls for at most 200, 200 and 50 ms, asking stopping_ before each slice. True
// may also mean a hang-up or socket error, which the following recv or send then reports.
bool ConnectionStream::waitFor(short events, Clock::time_point until) const {
    pollfd p{sock_, events, 0};
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0 || stopping_()) return false;
        int ready = ::poll(&p, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Closing only the sending side first marks the end of the answer while input can still be read.
// The drain ends at the time limit, the byte limit, the peer's close, an error or a server stop.
void ConnectionStream::closeGently() {
    if (mustClose_ && ::shutdown(sock_, SHUT_WR) == 0) {
        auto until = Clock::now() + kDrainTime;
        std::size_t drained = 0;
        while (drained < kMaxDrainBytes && waitFor(POLLIN, until)) {
            ssize_t n = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (n <= 0) break;
            drained += static_cast<std::size_t>(n);
        }
    }
    ::shutdown(sock_, SHUT_RDWR);
    ::close(sock_);
}

}  // namespace marlet::server
