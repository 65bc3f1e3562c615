#include "server/server.h"

#include <httplib.h>

#include <iostream>

#include "server/guarded_http_server.h"
#include "server/housekeeping.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"

namespace marlet::server {

namespace {
// Every open connection holds a worker for as long as it stays open, so the pool is larger
// than the connections a client (transfers plus calls) keeps at once.
constexpr size_t kWorkerThreads = 64;
constexpr size_t kKeepAliveRequests = 1000000;
// An idle kept-alive connection holds its worker until this runs out, and stopping the server
// waits for those workers: short, since a client reconnects cheaply.
constexpr time_t kKeepAliveSeconds = 2;

void tune(httplib::Server& http) {
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
}

// Service calls always get JSON; transfers (GET) get a bare status, never a body to store.
void answerErrors(httplib::Server& http) {
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& request, httplib::Response& response) {
            if (request.method == "GET" || !response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            int code = response.status == 404   ? kUnknownPath
                       : response.status == 413 ? kRequestTooLarge
                                                : kMalformedRequest;
            sendJson(response, refusal(code, "HTTP status " + std::to_string(response.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, const std::exception_ptr&) {
            response.status = request.method == "GET" ? 500 : 200;
            if (request.method != "GET") sendJson(response, refusal(kServerFailure, "internal error"));
        });
}

void addRoutes(Router& router) {
    addAccountRoutes(router);
    addProfileRoutes(router);
    addFolderRoutes(router);
    addFileOperationRoutes(router);
    addTrashRoutes(router);
    addShareRoutes(router);
    addShareMemberRoutes(router);
    addUploadRoutes(router);
    addDownloadRoutes(router);
    addPhotoRoutes(router);
    addTagRoutes(router);
    addFriendshipRoutes(router);
    addMessageRoutes(router);
}
}  // namespace

MarletServer::MarletServer(StoreSettings settings, bool logRequests)
    : ctx_(std::make_unique<Context>(std::move(settings))),
      http_(std::make_unique<GuardedHttpServer>(ctx_->settings().limits)) {
    collectOrphanFiles(*ctx_);
    uploadExpiry_ = std::make_unique<UploadExpiry>(*ctx_);
    tune(*http_);
    answerErrors(*http_);
    if (logRequests) {
        http_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::cerr << request.method << ' ' << request.path << ' ' << response.status << '\n';
        });
    }
    Router router(*http_, *ctx_);
    addRoutes(router);
}

MarletServer::~MarletServer() = default;

int MarletServer::bind(const std::string& host, int port) {
    int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (bound < 0 || !http_->deepenListenQueue()) return -1;
    return bound;
}

bool MarletServer::run() { return http_->listen_after_bind(); }

void MarletServer::stop() { http_->stop(); }

}  // namespace marlet::server
