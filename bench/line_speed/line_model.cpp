/*
 * Carries TCP connections from a loopback port to a server port, slowed to a set rate and delay.
 * An accepting thread connects each new client to the server and gives both sockets to a Pipe,
 * which has one Flow per direction with a reading and a writing thread. The reader books time on
 * the shared Direction and queues the bytes with their arrival time; the writer sleeps until then
 * and sends them on. The booking is common to all connections, while queue, lock and byte count
 * belong to one Flow. At the end the accepting thread is joined before the pipes are destroyed.
 */
#include "line_model.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadBytes = 64 * 1024;
// Bytes a connection may have on the way in one direction before its sender is held back.
constexpr std::size_t kQueuedBytes = 2 * 1024 * 1024;

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Without this the system may hold back small writes to join them, which would add delays that the
// model did not ask for.
void NoDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a signal that would end the process.
bool WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// One connection through the line: a reader and a writer per direction.
class LineModel::Pipe {
public:
    Pipe(int client, int server, LineModel& line)
        : client_(client), server_(server), up_(line, line.up_), down_(line, line.down_) {
        threads_.emplace_back([this] { up_.Read(client_); });
        threads_.emplace_back([this] { up_.Write(server_); });
        threads_.emplace_back([this] { down_.Read(server_); });
        threads_.emplace_back([this] { down_.Write(client_); });
    }
    // The order matters: the shutdown wakes threads blocked in recv or send, Stop wakes those
    // waiting on the queue, and the sockets are closed only after the join, so that no thread can
    // touch a descriptor number already given to another connection.
    ~Pipe() {
        ::shutdown(client_, SHUT_RDWR);
        ::shutdown(server_, SHUT_RDWR);
        up_.Stop();
        down_.Stop();
        for (std::thread& thread : threads_) thread.join();
        ::close(client_);
        ::close(server_);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

private:
    // The bytes of one direction of this connection on their way.
    class Flow {
    public:
        Flow(LineModel& line, Direction& direction) : line_(line), direction_(direction) {}

        // Holds the sender back by not reading: while the queue is full, the socket's buffers fill
        // up and TCP itself slows the sender down.
        void Read(int from) {
            std::string buffer(kReadBytes, '\0');
            for (;;) {
                const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
                if (n <= 0) break;
                {
                    std::unique_lock lock(mutex_);
                    // Tested before the bytes are added, so the queue may pass its limit by up to
                    // one read of 64 KiB.
                    changed_.wait(lock, [&] { return stopped_ || queuedBytes_ < kQueuedBytes; });
                    if (stopped_) return;
                }
                // Booked without holding the queue's lock, so the writer can go on taking chunks.
                const Clock::time_point arrives = Send(static_cast<std::size_t>(n));
                std::lock_guard lock(mutex_);
                queuedBytes_ += static_cast<std::size_t>(n);
                chunks_.push_back({arrives, buffer.substr(0, static_cast<std::size_t>(n))});
                changed_.notify_all();
            }
            std::lock_guard lock(mutex_);
            // Reached on an orderly close and on an error alike. The marker takes no line time,
            // and as it stands behind all data in the queue, the close cannot overtake bytes still
            // on their way.
            chunks_.push_back({Clock::now() + line_.delay_, std::string()});  // the end, as a chunk
            changed_.notify_all();
        }

        void Write(int to) {
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return stopped_ || !chunks_.empty(); });
                    // Checked before the queue is used, so a stop drops the chunks still waiting.
                    if (stopped_) return;
                    chunk = std::move(chunks_.front());
                    chunks_.pop_front();
                }
                // Sleeps without the lock, so the reader can queue more bytes meanwhile.
                std::this_thread::sleep_until(chunk.arrives);
                // Closes only the sending side towards this peer, so the answer can still travel
                // in the other direction.
                if (chunk.bytes.empty()) {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
                if (!WriteAll(to, chunk.bytes)) return;
                std::lock_guard lock(mutex_);
                // Bytes leave the count only once written, so those still travelling take up room
                // in the queue as well.
                queuedBytes_ -= chunk.bytes.size();
                changed_.notify_all();
            }
        }

        // Sets the flag under the lock, so a thread that has just tested it cannot fall asleep and
        // miss the wake-up.
        void Stop() {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            changed_.notify_all();
        }

    private:
        struct Chunk {
            Clock::time_point arrives;
            std::string bytes;  // empty: the sender closed its side
        };

        // Puts bytes on the line after whatever is already on it; returns when they arrive.
        Clock::time_point Send(std::size_t bytes) {
            std::lock_guard lock(direction_.mutex);
            // With 12.5 MB/s and 10 ms delay, 64 KiB booked at time 0 on an idle line leave by
            // 5.24 ms and arrive at 15.24 ms. Another 64 KiB booked at 1 ms start at 5.24 ms and
            // arrive at 20.49 ms. An idle line starts at the present, so unused time is not saved
            // up.
            const Clock::time_point start = std::max(Clock::now(), direction_.freeAt);
            direction_.freeAt = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                            static_cast<double>(bytes) / line_.bytesPerSecond_));
            // The delay is added to the arrival only, not to freeAt, so it does not keep the line
            // busy.
            return direction_.freeAt + line_.delay_;
        }

        LineModel& line_;
        Direction& direction_;
        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<Chunk> chunks_;
        std::size_t queuedBytes_ = 0;
        bool stopped_ = false;
    };

    int client_;
    int server_;
    Flow up_;
    Flow down_;
    std::vector<std::thread> threads_;
};

LineModel::LineModel(std::uint16_t serverPort, double bytesPerSecond, std::chrono::microseconds oneWayDelay)
    : serverPort_(serverPort), bytesPerSecond_(bytesPerSecond), delay_(oneWayDelay) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it is.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("the line model cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the listening socket and the port are ready for use.
    acceptor_ = std::thread([this] { Accept(); });
}

// Waits for the accepting thread first, which notices the flag within about 100 ms, so that no
// pipe is added while they are cleared.
LineModel::~LineModel() {
    stopping_ = true;
    acceptor_.join();
    ::close(listener_);
    std::lock_guard lock(pipesMutex_);
    pipes_.clear();
}

void LineModel::Accept() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        // The timeout lets the loop look at stopping_ regularly even when nobody connects.
        if (::poll(&ready, 1, 100) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = Loopback(serverPort_);
        // If the server cannot be reached, the client's connection is closed and the line goes on
        // accepting others.
        if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            ::close(client);
            if (server >= 0) ::close(server);
            continue;
        }
        NoDelay(client);
        NoDelay(server);
        std::lock_guard lock(pipesMutex_);
        // The pipe owns both sockets from here on and stays in the list until the line is
        // destroyed.
        pipes_.push_back(std::make_unique<Pipe>(client, server, *this));
    }
}
