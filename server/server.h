#pragma once
// The service over HTTP: store, routes and the tuned httplib server around them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/context.h"

namespace marlet::server {

class UploadExpiry;
class GuardedHttpServer;

class MarletServer {
public:
    explicit MarletServer(StoreSettings settings, bool logRequests = false);
    ~MarletServer();
    MarletServer(const MarletServer&) = delete;
    MarletServer& operator=(const MarletServer&) = delete;

    Context& context() { return *ctx_; }
    // Binds the address; port 0 picks a free one. Returns the bound port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop() is called (from any thread).
    bool run();
    void stop();

private:
    std::unique_ptr<Context> ctx_;
    std::unique_ptr<UploadExpiry> uploadExpiry_;
    std::unique_ptr<GuardedHttpServer> http_;
};

}  // namespace marlet::server
