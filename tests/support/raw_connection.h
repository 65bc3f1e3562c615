#pragma once
// A plain TCP connection to the server of a base URL, sending exactly the bytes a test wants,
// from a chosen local address (any of 127.0.0.0/8 reaches a server on 127.0.0.1). Header-only
// for tests and benchmarks alike.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace marlet::testing {

class RawConnection {
public:
    RawConnection(const std::string& baseUrl, const std::string& fromAddress = "127.0.0.1") {
        // "http://127.0.0.1:PORT/nds/api"
        size_t colon = baseUrl.find(':', baseUrl.find("//"));
        int port = std::stoi(baseUrl.substr(colon + 1));
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, fromAddress.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        timeval sendTimeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False when the peer stopped taking bytes (closed, reset, or stalled for 5 s).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // What arrived until the peer closed, or until nothing came for `quiet`.
    std::string receive(std::chrono::milliseconds quiet) {
        std::string out;
        char chunk[4096];
        while (waitReadable(quiet)) {
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            out.append(chunk, static_cast<size_t>(n));
        }
        return out;
    }

    // True when the peer ends the connection within `timeout`; anything it sends is dropped.
    bool closedWithin(std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        char chunk[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !waitReadable(left)) return false;
            if (::recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
        }
    }

private:
    bool waitReadable(std::chrono::milliseconds timeout) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
    }

    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace marlet::testing
