#pragma once
// Binds service paths to handlers: reads the form body, checks the session, writes the reply.

#include <httplib.h>
#include <json/value.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "server/context.h"
#include "server/form.h"

namespace marlet::server {

constexpr const char* kBasePath = "/nds/api";
// Form bodies of JSON calls never come near this.
constexpr size_t kMaxFormBytes = size_t{256} * 1024;

struct Call {
    const httplib::Request& request;
    Context& ctx;
    Form form;
    std::int64_t userId = 0;  // 0 on calls made without a session
    // Held while the handler runs; a handler may release it around slow work that needs no database.
    std::unique_lock<std::mutex> lock;

    Database& db() { return ctx.db(); }
};

using JsonHandler = std::function<Json::Value(Call&)>;
// A JSON call that reads the request itself and takes the database lock only where it needs it.
using RawJsonHandler = std::function<Json::Value(const httplib::Request&, Context&)>;

class Router {
public:
    Router(httplib::Server& http, Context& ctx);

    // A call that needs no session.
    void open(const std::string& path, JsonHandler handler);
    // A call that is refused unless usr_id and usr_token name a live session.
    void session(const std::string& path, JsonHandler handler);
    void raw(const std::string& path, RawJsonHandler handler);
    // Transfers answer raw bytes and do their own checks.
    void get(const std::string& path, httplib::Server::Handler handler);
    void post(const std::string& path, httplib::Server::Handler handler);

    Context& context() { return ctx_; }

private:
    void add(const std::string& path, JsonHandler handler, bool needsSession);

    httplib::Server& http_;
    Context& ctx_;
};

void sendJson(httplib::Response& response, const Json::Value& reply);
// The session named by the request's usr_id and usr_token headers; needs the database lock.
std::optional<std::int64_t> sessionUser(Context& ctx, const httplib::Request& request);

}  // namespace marlet::server
