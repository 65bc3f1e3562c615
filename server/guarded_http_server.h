#pragma once
// The httplib server, with each connection served through a ConnectionStream: a cap on the
// connections one address holds, a deadline for headers, and request bodies read only when
// they announce a length within the limit.

#include <httplib.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "server/limits.h"

namespace marlet::server {

// Counts the connections each client address holds.
class AddressSlots {
public:
    explicit AddressSlots(std::int64_t perAddress) : perAddress_(perAddress) {}

    // A slot for the address while it lives, when one was free.
    class Claim {
    public:
        Claim(AddressSlots& slots, std::string address);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        bool granted() const { return granted_; }

    private:
        AddressSlots& slots_;
        std::string address_;
        bool granted_;
    };

private:
    const std::int64_t perAddress_;
    std::mutex mutex_;
    std::map<std::string, std::int64_t> held_;
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(const ServiceLimits& limits);

    // httplib listens with a queue of 5 connections: a burst, hostile or not, would leave others'
    // handshakes to be retried a second or more later. Call after binding.
    bool deepenListenQueue();

private:
    bool process_and_close_socket(socket_t sock) override;

    const ServiceLimits limits_;
    AddressSlots slots_;
};

}  // namespace marlet::server
