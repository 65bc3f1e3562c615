// The multipart post against an in-process server that records what arrived.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "client/marlet_client.h"
#include "support/loopback_server.h"
#include "support/recording_server.h"
#include "transfer_test_support.h"

namespace {

// Written by the handler on a server thread and read by the test thread, so both sides hold the
// mutex while they touch the other fields.
struct Received {
    std::mutex mutex;
    std::string pieceName;
    std::string pieceBytes;
    std::string submit;
    std::string field;
    std::string headerValue;
};

TEST(MultipartPostTest, SendsTheFilePartFieldsAndHeaderLinesAndReadsTheReply) {
    Received received;
    testsupport::LoopbackServer http;
    http.server().Post("/nds/api/fm/upload", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(received.mutex);
        if (req.has_file("sendfile")) {
            received.pieceName = req.get_file_value("sendfile").filename;
            received.pieceBytes = req.get_file_value("sendfile").content;
        }
        if (req.has_file("submit")) received.submit = req.get_file_value("submit").content;
        if (req.has_file("note")) received.field = req.get_file_value("note").content;
        received.headerValue = req.get_header_value("s_name");
        res.set_content(R"({"code":0,"fid":42})", "application/json");
    });
    // Without a keep-alive wait the server does not hold on to the client's idle connection when
    // it stops.
    http.server().set_keep_alive_timeout(0);
    http.Start();
    // The base address ends in /nds/api and the post names only /fm/upload, so the handler is
    // reached only if the client joins the two.
    MarletClient::Config.SetServerUrl(http.Url("/nds/api"));

    TempFolder folder;
    const std::string bytes = RandomBytes(5000);
    WriteWholeFile(folder.File("split_file_x.0"), bytes);
    Json::Value params(Json::objectValue);
    params["note"] = "hello";
    Json::Value headers(Json::objectValue);
    headers["s_name"] = "upload-7";
    Reply reply;
    MarletClient::PostRequest("/fm/upload", params, headers, {folder.File("split_file_x.0")}, &Reply::Remember, &reply);

    // Checked right after the call without waiting: the callback must have run, exactly once,
    // before PostRequest returns.
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.result["fid"].asInt(), 42);
    std::lock_guard lock(received.mutex);
    EXPECT_EQ(received.pieceName, "split_file_x.0");
    // Compared inside EXPECT_TRUE so that a mismatch does not print 5000 random bytes.
    EXPECT_TRUE(received.pieceBytes == bytes);
    // The test passes no such field; the client adds it to the form by itself.
    EXPECT_EQ(received.submit, "send");
    EXPECT_EQ(received.field, "hello");
    EXPECT_EQ(received.headerValue, "upload-7");
}

TEST(MultipartPostTest, ATransportFailureBecomesTheResultCode) {
    testsupport::LoopbackServer http;
    http.Start();
    // The address is taken while the server still listens, then the server stops, so the post goes
    // to a port where nothing answers.
    const std::string url = http.Url("/nds/api/fm/upload");
    http.Stop();
    Json::Value result;
    const int code = MarletClient::PostRequest(url, 0, 0, {}, result, nullptr);
    EXPECT_NE(code, 0);
    // The returned code is nonzero and the JSON result carries it shifted by 99900: a return of 7
    // would appear as 99907.
    EXPECT_EQ(result["code"].asInt(), 99900 + code);
    EXPECT_FALSE(result["error"].asString().empty());
}

// A post carries the session's token and a piece of the user's file: a redirect to another port
// of this computer reaches nothing there, and an endless reply is cut off; both fail the post.
TEST(MultipartPostTest, ARedirectElsewhereOrAnEndlessReplyFailsThePost) {
    // Lives outside the loop, so the check at the end covers the requests of both cases.
    testsupport::RecordingServer elsewhere;
    const struct {
        const char* name;
        std::function<void(httplib::Response&)> answer;
    } cases[] = {
        {"redirect",
         [&](httplib::Response& res) {
             // Status 307 asks the client to repeat the same method and body at the new address,
             // so following it would hand over the file piece as well.
             res.status = 307;
             res.set_header("Location", elsewhere.Url("/nds/api/fm/upload"));
         }},
        {"endless",
         [](httplib::Response& res) {
             // No length is announced and the provider never calls done, so the body goes on in 64
             // KB chunks until a write fails. Only the client can end this exchange.
             res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                 const std::string chunk(64 * 1024, ' ');
                 return sink.write(chunk.data(), chunk.size());
             });
         }},
    };
    TempFolder folder;
    WriteWholeFile(folder.File("split_file_x.0"), RandomBytes(5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackServer http;
        http.server().Post("/nds/api/fm/upload",
                           [&](const httplib::Request&, httplib::Response& res) { c.answer(res); });
        http.server().set_keep_alive_timeout(0);
        http.Start();
        Json::Value headers(Json::objectValue);
        headers["usr_token"] = "secret";
        Json::Value result;
        const int code = MarletClient::PostRequest(http.Url("/nds/api/fm/upload"), 0, headers,
                                                   {folder.File("split_file_x.0")}, result, nullptr);
        EXPECT_NE(code, 0);
        EXPECT_EQ(result["code"].asInt(), 99900 + code);
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

}  // namespace
