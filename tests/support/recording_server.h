/*
 * One thread accepts connections and hands each to a thread of its own, which cuts the byte stream
 * into requests, asks the responder for a body, records the request and then replies. The recorded
 * requests are the state shared with the test, guarded by one mutex and announced through a
 * condition variable. Both kinds of thread wait in short polls, so that the destructor's stop flag
 * is noticed even when no client sends anything.
 */
#pragma once

// A loopback HTTP server that records every request exactly as it arrived (header lines in
// wire order, raw body) and answers each with a reply of the test's choice. Use it where the
// bytes a client sends matter more than what a server framework makes of them.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string target;                    // path and query as sent
    std::vector<std::string> headerLines;  // "Name: value" lines in wire order
    std::string body;

    // The value of the first header line with this name (case-sensitive), or "" when absent.
    std::string Header(const std::string& name) const {
        // The colon is part of the comparison, so "Host" finds "Host: a" but not "Hostname: a".
        // Only spaces before the value are removed; an empty value and an absent header both give
        // "".
        for (const std::string& line : headerLines) {
            if (line.compare(0, name.size() + 1, name + ":") == 0) {
                std::string value = line.substr(name.size() + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                return value;
            }
        }
        return {};
    }
    // Names of the header lines, in wire order.
    std::vector<std::string> HeaderNames() const {
        std::vector<std::string> names;
        // A line without a colon is kept whole, because find then gives npos.
        for (const std::string& line : headerLines) names.push_back(line.substr(0, line.find(':')));
        return names;
    }
};

class RecordingServer {
public:
    using Responder = std::function<std::string(const RecordedRequest&)>;  // returns the body

    // The responder runs on the connection threads, so with several connections open it can be
    // called concurrently.
    explicit RecordingServer(Responder responder = nullptr) : responder_(std::move(responder)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in address is still 0, so bind lets the kernel choose a free one; getsockname
        // then overwrites address with the chosen port.
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        port_ = ntohs(address.sin_port);
        // Started last, when the listener and all members the thread uses are ready.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~RecordingServer() {
        stopping_ = true;
        // The acceptor must end first: it is what appends to connections_, and the loop below
        // needs a list that no longer grows.
        acceptor_.join();
        for (std::thread& connection : connections_) connection.join();
        ::close(listener_);
    }

    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::vector<RecordedRequest> Requests() const {
        // The copy is made under the lock, so the caller can go through it while connections keep
        // recording.
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Blocks until at least count requests have been recorded.
    void WaitForRequests(std::size_t count) const {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return requests_.size() >= count; });
    }

private:
    void AcceptLoop() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The 20 ms limit brings the loop back to the stop flag when no client connects.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            connections_.emplace_back([this, connection] { Serve(connection); });
        }
    }

    // Reads more bytes into buffer; false at end of stream, failure or shutdown.
    bool ReadMore(int connection, std::string& buffer) {
        while (!stopping_) {
            pollfd waiting{connection, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 20);
            if (ready < 0) return false;
            // Zero means that the 20 ms passed without data, not that the stream ended.
            if (ready == 0) continue;
            char chunk[4096];
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        return false;
    }

    void Serve(int connection) {
        // Lives as long as the connection, since one read may bring part of a request or the start
        // of the next one.
        std::string buffer;
        for (;;) {
            std::size_t headerEnd;
            while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                if (!ReadMore(connection, buffer)) return Close(connection);
            }
            RecordedRequest request = ParseHead(buffer.substr(0, headerEnd));
            const std::string lengthText = request.Header("Content-Length");
            const std::size_t bodyLength = lengthText.empty() ? 0 : std::stoul(lengthText);
            // The 4 is the blank line's "\r\n\r\n": with headerEnd 50 and a body of 10 bytes, the
            // request is complete at 64.
            while (buffer.size() < headerEnd + 4 + bodyLength) {
                if (!ReadMore(connection, buffer)) return Close(connection);
            }
            request.body = buffer.substr(headerEnd + 4, bodyLength);
            // Bytes beyond this request stay in the buffer and begin the next one.
            buffer.erase(0, headerEnd + 4 + bodyLength);
            // Called without the mutex and before recording, so a responder may call Requests(),
            // which does not yet hold the current request.
            const std::string body = responder_ ? responder_(request) : std::string("{\"code\":0}");
            {
                std::lock_guard lock(mutex_);
                // Recorded before the reply is sent, so a client that has its answer can rely on
                // finding its request here.
                requests_.push_back(std::move(request));
            }
            arrived_.notify_all();
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body;
            // MSG_NOSIGNAL makes a client that has gone away an error here instead of a SIGPIPE
            // that could end the test process.
            if (::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return Close(connection);
        }
    }

    static void Close(int connection) { ::close(connection); }

    static RecordedRequest ParseHead(const std::string& head) {
        RecordedRequest request;
        std::size_t start = 0;
        bool first = true;
        while (start <= head.size()) {
            std::size_t end = head.find("\r\n", start);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(start, end - start);
            if (first) {
                const std::size_t space = line.find(' ');
                request.method = line.substr(0, space);
                // The target lies between the first and last space: in "GET /a?b=1 HTTP/1.1" these
                // are at 3 and 10, giving 6 characters from 4, "/a?b=1".
                request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
                first = false;
            } else if (!line.empty()) {
                request.headerLines.push_back(line);
            }
            // After the last line this passes head.size(), which ends the loop.
            start = end + 2;
        }
        return request;
    }

    Responder responder_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    // Touched by the acceptor alone until it is joined, hence not under the mutex.
    std::vector<std::thread> connections_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace testsupport
