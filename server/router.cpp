/*
 * Registers handlers with the HTTP server under kBasePath and wraps the JSON ones so that a
 * standard exception becomes a refusal reply. Calls added through open and session share one path
 * in add: size check, form parsing, database lock, session check where asked for, then the
 * handler. Raw calls skip all of that and keep just the exception handling. Refusal codes travel
 * in the JSON body; the HTTP status is not set here.
 */
#include "server/router.h"

#include "server/reply.h"
#include "server/sessions.h"
#include "server/sqlite.h"

namespace marlet::server {

void sendJson(httplib::Response& response, const Json::Value& reply) {
    response.set_content(toJsonText(reply), "application/json; charset=utf-8");
}

// An absent header reads as an empty string, and checkSession turns an empty token down.
std::optional<std::int64_t> sessionUser(Context& ctx, const httplib::Request& request) {
    return checkSession(ctx.db(), request.get_header_value("usr_id"), request.get_header_value("usr_token"),
                        ctx.settings().limits.sessionIdleSeconds);
}

Router::Router(httplib::Server& http, Context& ctx) : http_(http), ctx_(ctx) {}

void Router::open(const std::string& path, JsonHandler handler) { add(path, std::move(handler), false); }
void Router::session(const std::string& path, JsonHandler handler) { add(path, std::move(handler), true); }

void Router::get(const std::string& path, httplib::Server::Handler handler) {
    http_.Get(std::string(kBasePath) + path, std::move(handler));
}

void Router::post(const std::string& path, httplib::Server::Handler handler) {
    http_.Post(std::string(kBasePath) + path, std::move(handler));
}

void Router::raw(const std::string& path, RawJsonHandler handler) {
    // The lambda captures the Context and not the Router, so the Router may be a short-lived local
    // while the registered handlers live on in the server. The Context must outlive them.
    http_.Post(std::string(kBasePath) + path, [&ctx = ctx_, handler = std::move(handler)](
                                                  const httplib::Request& request, httplib::Response& response) {
        Json::Value reply;
        try {
            reply = handler(request, ctx);
        } catch (const BadRequest& e) {
            reply = refusal(kMalformedRequest, e.what());
        } catch (const std::exception& e) {
            reply = refusal(kServerFailure, e.what());
        }
        sendJson(response, reply);
    });
}

void Router::add(const std::string& path, JsonHandler handler, bool needsSession) {
    http_.Post(std::string(kBasePath) + path, [&ctx = ctx_, handler = std::move(handler), needsSession](
                                                  const httplib::Request& request, httplib::Response& response) {
        Json::Value reply;
        try {
            // Checked before parsing, so an oversized body costs no parsing and no wait for the
            // lock.
            if (request.body.size() > kMaxFormBytes) {
                sendJson(response, refusal(kRequestTooLarge, "request body too large"));
                return;
            }
            // Braced initialisers run left to right, so the form is parsed before the database
            // lock is taken. The Call owns the lock: leaving the try block, normally or by
            // exception, releases it before the reply is sent at the end.
            Call call{request, ctx, Form::parse(request.body, static_cast<size_t>(ctx.settings().limits.maxListItems)),
                      0, std::unique_lock<std::mutex>(ctx.dbMutex())};
            // Has to come after the Call is built, because the session lookup reads and may write
            // the database.
            if (needsSession) {
                auto user = sessionUser(ctx, request);
                if (!user) {
                    sendJson(response, refusal(kNoSession, "no valid session"));
                    return;
                }
                call.userId = *user;
            }
            reply = handler(call);
        } catch (const BadRequest& e) {
            reply = refusal(kMalformedRequest, e.what());
        } catch (const std::exception& e) {
            reply = refusal(kServerFailure, e.what());
        }
        sendJson(response, reply);
    });
}

}  // namespace marlet::server
