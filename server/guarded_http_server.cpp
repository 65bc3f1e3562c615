/*
 * Serves one connection from its first request to its last, under limits on connections per
 * address, header time and size, and body size. The connection first claims a slot for its
 * address, then loops over keep-alive requests: wait for a request, set the header limits, let
 * httplib process it, and decide about the body once the headers are known. The slot counts are
 * shared by all connections and guarded by a mutex. A claim gives its slot back when the
 * connection's function returns.
 */
#include "server/guarded_http_server.h"

#include <sys/socket.h>

#include "server/connection_stream.h"
#include "server/form.h"

namespace marlet::server {

namespace {
bool mayCarryBody(const httplib::Request& request) {
    return request.method == "POST" || request.method == "PUT" || request.method == "PATCH" ||
           request.method == "DELETE";
}

// A body is read only with a stated length within the limit, as sent: a chunked or compressed
// body could grow without bound while it is read, before any limit on its size is checked.
bool bodyAcceptable(const httplib::Request& request, std::int64_t maxBytes) {
    if (request.has_header("Transfer-Encoding")) return false;
    if (request.has_header("Content-Encoding") && request.get_header_value("Content-Encoding") != "identity")
        return false;
    // Without a length, a GET passes as having no body, while a POST is turned down.
    if (!request.has_header("Content-Length")) return !mayCarryBody(request);
    auto length = parseInteger(request.get_header_value("Content-Length"));
    // A length that does not parse fails here too. With a limit of 1000, a stated 1000 passes, and
    // 1001 or -1 does not.
    return length && *length >= 0 && *length <= maxBytes;
}
}  // namespace

// The check and the increment share one lock, so two connections cannot both take the last slot.
// With a limit of 2, the third claim finds held at 2 and is not granted.
AddressSlots::Claim::Claim(AddressSlots& slots, std::string address) : slots_(slots), address_(std::move(address)) {
    std::lock_guard lock(slots_.mutex_);
    std::int64_t& held = slots_.held_[address_];
    granted_ = held < slots_.perAddress_;
    if (granted_) ++held;
}

AddressSlots::Claim::~Claim() {
    // A refused claim was never counted, so giving it back would free a slot another connection
    // still holds.
    if (!granted_) return;
    std::lock_guard lock(slots_.mutex_);
    // Entries are erased at zero, or the map would keep growing with each new address.
    if (--slots_.held_[address_] == 0) slots_.held_.erase(address_);
}

GuardedHttpServer::GuardedHttpServer(const ServiceLimits& limits)
    : limits_(limits), slots_(limits.connectionsPerAddress) {
    set_payload_max_length(static_cast<size_t>(limits_.maxRequestBytes));
}

// Calling listen again on a socket that already listens changes its queue length.
bool GuardedHttpServer::deepenListenQueue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // Timeouts are joined into milliseconds: 5 s and 500000 us become 5500 ms. The last argument
    // lets the stream notice that the server has been stopped.
    ConnectionStream stream(sock,
                            {milliseconds(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                             milliseconds(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000)},
                            [this] { return svr_sock_ == INVALID_SOCKET; });
    AddressSlots::Claim slot(slots_, stream.remoteAddress());
    if (!slot.granted()) return false;
    // httplib calls this after parsing the headers and before reading the body, the one point
    // where the length is known and nothing of the body has been taken in yet.
    auto setUpBody = [&](httplib::Request& request) {
        if (bodyAcceptable(request, limits_.maxRequestBytes))
            stream.expectBody(static_cast<size_t>(limits_.maxRequestBytes));
        else
            stream.refuseBody();
    };
    bool served = true;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.awaitRequest(seconds(keep_alive_timeout_sec_))) break;
        // Set anew for each request and counted from its arrival, so idle keep-alive time does not
        // use up the header deadline.
        stream.expectHeaders(ConnectionStream::Clock::now() + seconds(limits_.headerDeadlineSeconds),
                             static_cast<size_t>(limits_.maxHeaderBytes));
        bool closedByClient = false;
        // left == 1 tells httplib that this is the last request allowed, so it can announce the
        // close in its response.
        served = process_request(stream, left == 1, closedByClient, setUpBody);
        if (!served || closedByClient || stream.mustClose()) break;
    }
    return served;
}

}  // namespace marlet::server
