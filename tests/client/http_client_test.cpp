/*
 * Runs the JSON HTTP client against servers on this computer: encoding of parameters and headers,
 * interpretation of replies, refused redirects and oversized replies, the trace, certificates, and
 * reuse of connections and handles. Routes are registered before the server starts, and the client
 * then calls its address. A call gives two answers: the returned libcurl code says how the
 * transfer went, and "code" in the result is the server's own number or, without a usable reply,
 * one from 99900 upwards.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "client/form_encoding.h"
#include "client/http_trace.h"
#include "client/json_http_client.h"
#include "client/reply_limits.h"
#include "support/loopback_server.h"
#include "support/recording_server.h"
#include "support/tls_files.h"

namespace {

using testsupport::LoopbackServer;
using testsupport::RecordingServer;

// A server that answers each POST with the parameters and header fields it decoded.
class EchoServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            Json::Value reply;
            reply["code"] = 0;
            // A parameter name may occur more than once, so its values are collected in an array;
            // for a repeated header the last value stays.
            for (const auto& [name, value] : request.params) reply["params"][name].append(value);
            for (const auto& [name, value] : request.headers) reply["headers"][name] = value;
            reply["body"] = request.body;
            response.set_content(Json::FastWriter().write(reply), "application/json");
        });
        server_.Start();
    }

    // A plain 0 for either argument means that there is nothing to send there, which is why it
    // serves as the default for headers.
    Json::Value Echo(const Json::Value& params, const Json::Value& headers = 0) {
        Json::Value result;
        EXPECT_EQ(client_.Post(server_.Url("/echo"), params, headers, result), 0);
        return result;
    }

    LoopbackServer server_;
    CJsonHttpClient client_;
};

TEST_F(EchoServerTest, ParameterValuesArriveUnchanged) {
    const std::vector<std::string> values = {"a&b",
                                             "x=y",
                                             "1+1",
                                             "100%",
                                             "two words",
                                             "\xE4\xB8\xAD\xE6\x96\x87",
                                             "\xD6\xD0\xCE\xC4" /* GBK, arrives as UTF-8 */,
                                             "~-._",
                                             "/?#[]"};
    const std::vector<std::string> expected = {
        "a&b",  "x=y",  "1+1", "100%", "two words", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87",
        "~-._", "/?#[]"};
    // The values contain characters that mean something in a form body. Left unescaped, "a&b"
    // would split into two parameters and "1+1" would arrive as "1 1".
    for (std::size_t i = 0; i < values.size(); ++i) {
        Json::Value params;
        params["value"] = values[i];
        const Json::Value result = Echo(params);
        EXPECT_EQ(result["params"]["value"][0].asString(), expected[i]) << "case " << i;
    }
}

TEST_F(EchoServerTest, BodyOrderArraysAndTypes) {
    Json::Value params;
    params["f_pid"] = "12";
    params["f_ids[]"].append("3");
    params["f_ids[]"].append("4");
    // Names go out in the sorted key order of Json::Value, not in the order they were set, so
    // f_ids[] comes before f_pid. An array repeats its name for each element.
    EXPECT_EQ(Echo(params)["body"].asString(), "f_ids[]=3&f_ids[]=4&f_pid=12");

    Json::Value typed;
    typed["b"] = true;
    typed["i"] = -7;
    typed["n"] = Json::nullValue;
    typed["empty[]"] = Json::Value(Json::arrayValue);
    // An empty array still sends its name, with nothing after the equals sign, and a null value is
    // sent as the word null.
    EXPECT_EQ(Echo(typed)["body"].asString(), "b=true&empty[]=&i=-7&n=null");

    EXPECT_EQ(Echo(0)["body"].asString(), "");
    EXPECT_EQ(Echo(Json::Value(Json::objectValue))["body"].asString(), "");
    // A default-constructed value is JSON null and sends the text "null", so unlike 0 or an empty
    // object it cannot be used for "no parameters".
    EXPECT_EQ(Echo(Json::Value())["body"].asString(), "null");
}

TEST_F(EchoServerTest, HeaderFieldsArriveAsLines) {
    Json::Value headers;
    headers["usr_name"] = "\xD6\xD0\xCE\xC4";
    headers["count"] = 3;
    headers["flag"] = false;
    headers["other"] = Json::Value(Json::arrayValue);
    // A line break inside a value would otherwise begin a header field of its own. The break is
    // removed, and the rest arrives as part of the same value.
    headers["evil"] = "x\r\nInjected: yes";
    const Json::Value echoed = Echo(0, headers)["headers"];
    EXPECT_EQ(echoed["usr_name"].asString(), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(echoed["count"].asString(), "3");
    EXPECT_EQ(echoed["flag"].asString(), "false");
    EXPECT_EQ(echoed["other"].asString(), "null");
    EXPECT_EQ(echoed["evil"].asString(), "xInjected: yes");
    EXPECT_FALSE(echoed.isMember("Injected"));
    // Nothing above sets this field, so it comes from the client itself.
    EXPECT_EQ(echoed["ContentEncoding"].asString(), "UTF-8");
}

TEST(HeaderLines, KeyOrderAndNoSpace) {
    Json::Value headers;
    headers["usr_token"] = "t";
    headers["client_tag"] = "1";
    // client_tag was set second but is listed first, because the keys are sorted.
    EXPECT_EQ(HeaderLines(headers), (std::vector<std::string>{"client_tag:1", "usr_token:t"}));
    EXPECT_TRUE(HeaderLines(0).empty());
    EXPECT_TRUE(HeaderLines(Json::Value(Json::objectValue)).empty());
}

TEST(ReplyCodes, InterpretedFromWhatTheServerSends) {
    struct Case {
        std::string body;
        int expectedCode;
        std::string errorStart;
    };
    // A reply has to be a JSON object. [1,2] is valid JSON and is still refused with 99900, and
    // the error quotes the start of the body. A comment within the object is accepted.
    const std::vector<Case> cases = {
        {"{\"code\":0,\"x\":1}", 0, ""},
        {"{\"code\":3, /* comment */ \"error\":\"no\"}", 3, "no"},
        {"", 99900, "response is NULL!"},
        {"<html><body>Bad gateway</body></html>", 99900, "failed in parse json string:<html>"},
        {"[1,2]", 99900, "failed in parse json string:[1,2] error message is:"},
        // Deeper than the JSON reader goes: it throws rather than failing.
        {"{\"a\":" + std::string(1200, '['), 99900, "failed in parse json string:{\"a\":[[["},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        server.server().Post("/reply", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "text/html");
        });
        server.Start();
        CJsonHttpClient client;
        Json::Value result;
        // The transfer itself worked, so Post returns 0 even for an unusable body; only the code
        // in the result tells the difference.
        EXPECT_EQ(client.Post(server.Url("/reply"), 0, 0, result), 0);
        EXPECT_EQ(result["code"].asInt(), c.expectedCode) << c.body;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(result["error"].asString().rfind(c.errorStart, 0), 0u) << result["error"].asString();
    }
}

TEST(ReplyCodes, RefusedConnection) {
    int port;
    {
        // This server is started only to obtain a port number. Once the block ends nothing listens
        // there, and the connection is refused.
        LoopbackServer closed;
        closed.Start();
        port = closed.port();
    }
    CJsonHttpClient client;
    Json::Value result;
    // 7 is libcurl's code for a failed connection, and the result adds it to 99900, giving 99907.
    EXPECT_EQ(client.Post("http://127.0.0.1:" + std::to_string(port) + "/x", 0, 0, result), 7);
    EXPECT_EQ(result["code"].asInt(), 99907);
    EXPECT_FALSE(result["error"].asString().empty());
}

// A service call carries the token or the password: whatever the redirect, it fails, and its
// target, another port of this computer, receives nothing.
TEST(Redirects, FailTheCallAndReachNobody) {
    RecordingServer elsewhere;
    // 307 and 308 ask for the POST to be repeated with its body, while clients commonly turn the
    // other three into a GET; none of them may be followed.
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        LoopbackServer server;
        server.server().Post("/login", [&](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_header("Location", elsewhere.Url("/login"));
            // The body on its own would pass for success, so the failure below can only come from
            // the redirect.
            response.set_content("{\"code\":0}", "application/json");
        });
        server.Start();
        CJsonHttpClient client;
        Json::Value params;
        params["usr_pwd"] = "cGFzc3dvcmQ=";
        Json::Value headers;
        headers["usr_token"] = "secret";
        Json::Value result;
        EXPECT_EQ(client.Post(server.Url("/login"), params, headers, result), CURLE_TOO_MANY_REDIRECTS);
        EXPECT_EQ(result["code"].asInt(), kNoUsableReply + CURLE_TOO_MANY_REDIRECTS);
    }
    // One target serves all five rounds, so a single followed redirect would leave a request here.
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// Replies larger than any listing are refused while they arrive, however they are framed.
TEST(ReplyLimits, AReplyPastItsLimitFailsTheCall) {
    // A JSON object of exactly `bytes` bytes.
    const auto objectOf = [](std::size_t bytes) {
        const std::string frame = "{\"code\":0,\"pad\":\"\"}";
        std::string text = frame;
        // The frame is 19 characters long, and position 17 lies between the two quotes of the
        // empty pad value. For 21 bytes, two x are inserted there. Fewer than 19 bytes must not be
        // asked for, since the unsigned subtraction would wrap round.
        text.insert(frame.size() - 2, bytes - frame.size(), 'x');
        return text;
    };
    // The limit is inclusive: exactly kMaxJsonReplyBytes is accepted and one byte more is not.
    // CURLE_WRITE_ERROR is what libcurl returns when the receiving callback declines data.
    const struct {
        const char* name;
        std::optional<std::size_t> bytes;  // none: an endless chunked reply
        int code;
    } cases[] = {
        {"at the limit", kMaxJsonReplyBytes, 0},
        {"one byte past", kMaxJsonReplyBytes + 1, kNoUsableReply + CURLE_WRITE_ERROR},
        {"endless", std::nullopt, kNoUsableReply + CURLE_WRITE_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.server().Post("/list", [&](const httplib::Request&, httplib::Response& response) {
            if (c.bytes) {
                response.set_content(objectOf(*c.bytes), "application/json");
                return;
            }
            response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                // The provider never signals an end, so the reply has no length to announce and
                // goes on until the connection is dropped.
                const std::string chunk(64 * 1024, '[');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Start();
        CJsonHttpClient client;
        Json::Value result;
        client.Post(server.Url("/list"), 0, 0, result);
        EXPECT_EQ(result["code"].asInt(), c.code) << result["error"].asString().substr(0, 80);
    }
}

TEST(Trace, MasksSecretsEverywhere) {
    struct Case {
        std::string text, expected;
    };
    // A name is masked only when it stands alone, so my_usr_token and usr_tokens are left as they
    // are. The masked value ends at the line break, the & or the closing quote, and the text
    // around it is kept.
    const std::vector<Case> cases = {
        {"usr_token:abc123\r\n", "usr_token:***\r\n"},
        {"usr_name=me&usr_pwd=YWJj&x=1", "usr_name=me&usr_pwd=***&x=1"},
        {"usr_pwd_new=Zm9v&usr_pwd_old=YmFy", "usr_pwd_new=***&usr_pwd_old=***"},
        {"{\"usr_id\":\"7\",\"usr_token\" : \"secret\"}", "{\"usr_id\":\"7\",\"usr_token\" : \"***\"}"},
        {"my_usr_token:keep", "my_usr_token:keep"},
        {"usr_tokens are fine", "usr_tokens are fine"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.text), c.expected);
}

TEST(Trace, PrintsTaggedBlocksWithoutSecrets) {
    // The reply carries a secret as well, so incoming data has to be masked just like outgoing
    // data.
    RecordingServer server(
        [](const testsupport::RecordedRequest&) { return std::string("{\"code\":0,\"usr_token\":\"reply-secret\"}"); });
    CJsonHttpClient client;
    client.SetDebug(true);
    Json::Value params;
    params["usr_pwd"] = "body-secret";
    Json::Value headers;
    headers["usr_token"] = "header-secret";
    Json::Value result;
    // The trace is written to standard output, so capturing has to start before the call.
    testing::internal::CaptureStdout();
    client.Post(server.Url("/login"), params, headers, result);
    const std::string trace = testing::internal::GetCapturedStdout();
    for (const char* tag : {"[HEADER_OUT]", "[HEADER_IN]", "[DATA_OUT]", "[DATA_IN]"}) {
        EXPECT_NE(trace.find(tag), std::string::npos) << tag;
    }
    for (const char* secret : {"body-secret", "header-secret", "reply-secret"}) {
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
    }
    // Masking touches only the printed trace; the server still receives the real token.
    EXPECT_EQ(server.Requests().at(0).Header("usr_token"), "header-secret");
}

TEST(Variants, GetAndTextPost) {
    LoopbackServer server;
    server.server().Get("/get", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"code\":5}", "application/json");
    });
    server.server().Post("/text", [](const httplib::Request& request, httplib::Response& response) {
        // Body and header are joined into one string, so a single comparison covers both. This
        // form of Post returns the reply as it came, without parsing it as JSON.
        response.set_content(request.body + "|" + request.get_header_value("X"), "text/plain");
    });
    server.Start();
    CJsonHttpClient client;
    Json::Value result;
    EXPECT_EQ(client.Get(server.Url("/get"), result), 0);
    EXPECT_EQ(result["code"].asInt(), 5);
    std::string text;
    EXPECT_EQ(client.Post(server.Url("/text"), std::string("raw body"), {"X:1"}, text), 0);
    EXPECT_EQ(text, "raw body|1");
}

TEST(Variants, SecureFormsVerifyTheServerCertificate) {
    testsupport::TlsFiles tls;
    LoopbackServer server(tls.CertificateFile(), tls.KeyFile());
    const auto answer = [](const httplib::Request& request, httplib::Response& response) {
        // The body is placed in the JSON text without escaping, which works because the encoded
        // parameters contain no quotes or backslashes.
        response.set_content("{\"code\":0,\"body\":\"" + request.body + "\"}", "application/json");
    };
    server.server().Get("/s", answer);
    server.server().Post("/s", answer);
    server.Start();
    CJsonHttpClient client;
    const std::string url = server.Url("/s");
    // The server's own certificate file doubles as the list of trusted certificates for the calls
    // that should succeed.
    const std::string trusted = tls.CertificateFile();
    Json::Value result;
    EXPECT_EQ(client.Gets(url, result, trusted.c_str()), 0);
    EXPECT_EQ(result["code"].asInt(), 0);
    Json::Value params;
    params["a"] = "b c";
    EXPECT_EQ(client.Posts(url, params, result, trusted.c_str()), 0);
    // The space is sent as %20 and not as +, and the handler returns the raw body, so the encoded
    // form is visible here.
    EXPECT_EQ(result["body"].asString(), "a=b%20c");
    // Not in the default store: refused, for the secure forms and for service calls alike.
    EXPECT_EQ(client.Gets(url, result, nullptr), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(result["code"].asInt(), 99900 + CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(client.Post(url, 0, 0, result), CURLE_PEER_FAILED_VERIFICATION);
}

// The starting values cannot be mistaken for a delivered result: the server in this test answers
// with code 4.
struct CallbackRecord {
    int code = -1;
    bool called = false;
};

void RecordResult(Json::Value& result, void* pointer) {
    auto* record = static_cast<CallbackRecord*>(pointer);
    record->called = true;
    record->code = result["code"].asInt();
}

void Throw(Json::Value&, void*) { throw std::runtime_error("callback failure"); }

TEST(Variants, CallbackPostRunsCallbackBeforeReturning) {
    RecordingServer server([](const testsupport::RecordedRequest&) { return std::string("{\"code\":4}"); });
    CJsonHttpClient client;
    CallbackRecord record;
    client.Post(server.Url("/cb"), 0, 0, &RecordResult, &record);
    // Checked without any waiting, because the callback runs inside Post.
    EXPECT_TRUE(record.called);
    EXPECT_EQ(record.code, 4);
    client.Post(server.Url("/cb"), 0, 0, &Throw, nullptr);  // must not escape
    // The second request did reach the server; the exception came only afterwards, from its
    // callback.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(Reuse, ConsecutiveCallsShareOneConnection) {
    LoopbackServer server;
    std::mutex mutex;
    std::set<std::string> peers;
    server.server().Post("/r", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        // Each open connection has its own port on the client's side, so the number of different
        // ports is the number of connections.
        peers.insert(std::to_string(request.remote_port));
        response.set_content("{\"code\":0}", "application/json");
    });
    server.Start();
    CJsonHttpClient client;
    for (int i = 0; i < 5; ++i) {
        Json::Value result;
        client.Post(server.Url("/r"), 0, 0, result);
    }
    EXPECT_EQ(peers.size(), 1u);
    client.SetConnectionReuse(false);
    for (int i = 0; i < 3; ++i) {
        Json::Value result;
        client.Post(server.Url("/r"), 0, 0, result);
    }
    // The first five calls shared one connection and the three calls without reuse opened one
    // each, which makes 1 + 3 = 4.
    EXPECT_EQ(peers.size(), 4u);
}

// Threads calling at once never share a connection (libcurl does not support that): each
// borrows a handle of its own, and the handles come back for the next calls.
TEST(Reuse, ConcurrentCallsUseOneHandleEachAndReturnThem) {
    LoopbackServer server;
    std::mutex mutex;
    std::condition_variable arrived;
    int waiting = 0;
    constexpr int kThreads = 4;
    server.server().Post("/r", [&](const httplib::Request&, httplib::Response& response) {
        // Waiting releases the mutex, so the other handlers can enter and count themselves. The
        // count never goes down, so a handler that wakes late still finds the condition met.
        std::unique_lock lock(mutex);
        ++waiting;
        arrived.notify_all();
        // Every call is in flight at once before any is answered.
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return waiting >= kThreads; });
        response.set_content("{\"code\":0}", "application/json");
    });
    server.Start();
    CJsonHttpClient client;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and a slot still at -1 would mean that its thread
    // stored no result.
    std::vector<int> codes(kThreads, -1);
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            Json::Value result;
            client.Post(server.Url("/r"), 0, 0, result);
            codes[static_cast<std::size_t>(i)] = result["code"].asInt();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(codes, std::vector<int>(kThreads, 0));
    EXPECT_EQ(waiting, kThreads);
}

TEST(Reuse, HandlePoolKeepsAtMostItsIdleLimitAndOutlivesItsClient) {
    const std::shared_ptr<CurlHandlePool> pool = CurlHandlePool::Create();
    {
        std::vector<CurlEasyPtr> lent;
        // Borrows three handles more than the pool keeps. When the block ends they are all given
        // back, kMaxIdle of them stay and the other three are dropped.
        for (std::size_t i = 0; i < CurlHandlePool::kMaxIdle + 3; ++i) {
            lent.push_back(pool->Acquire(true));
            ASSERT_TRUE(lent.back());
        }
        EXPECT_EQ(pool->IdleCount(), 0u);
    }
    EXPECT_EQ(pool->IdleCount(), CurlHandlePool::kMaxIdle);
    // The temporary owner gives the handle back at the end of this statement, so the raw pointer
    // is good only for comparing addresses, not for making a call.
    CURL* const idle = pool->Acquire(true).get();
    EXPECT_EQ(pool->Acquire(true).get(), idle);  // the most recently returned handle comes first
    EXPECT_EQ(pool->IdleCount(), CurlHandlePool::kMaxIdle);

    // A handle still lent when its client goes keeps libcurl usable until it is released.
    LoopbackServer server;
    server.server().Get(
        "/g", [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
    server.Start();
    // Declared outside the block, so the handle outlives the client that created it. It is also
    // declared after the server, so it is released before the server goes away.
    CurlEasyPtr survivor;
    {
        CJsonHttpClient client;
        survivor = client.NewHandle();
    }
    const std::string url = server.Url("/g");
    curl_easy_setopt(survivor.get(), CURLOPT_URL, url.c_str());
    // Requests the headers only, so there is no body to receive; the server answers such a request
    // from its Get route.
    curl_easy_setopt(survivor.get(), CURLOPT_NOBODY, 1L);
    EXPECT_EQ(curl_easy_perform(survivor.get()), CURLE_OK);
}

}  // namespace
