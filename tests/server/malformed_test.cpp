// Bad requests get a JSON refusal (or an HTTP error for transfers) and change nothing.

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Adds nothing to the fixture. The suite's server is shared, but the test registers an account of
// its own, so the snapshots hold that account's data alone.
class MalformedTest : public ServerTest {};

TEST_F(MalformedTest, RefusedRequestsLeaveDataUnchanged) {
    auto user = newUser("bad");
    std::int64_t folder = user->mkdir(1, "box");
    std::int64_t file = user->upload(folder, "in.txt", "inside");
    // Captures the root (id 1), the folder and the bin as text, so a difference in any listed
    // field shows up, not just a changed count. Each listing covers at most 50 entries, which is
    // plenty for one folder and one file.
    auto snapshot = [&] {
        return user->list(1).toStyledString() + user->list(folder).toStyledString() +
               user->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}}).toStyledString();
    };
    std::string before = snapshot();
    // Spelled out by hand because post() adds the client's own session only when it is given no
    // headers.
    HeaderPairs session = {{"client_tag", "1"}, {"usr_id", user->userId()}, {"usr_token", user->token()}};
    struct Case {
        std::string path;
        std::string body;
    };
    const Case cases[] = {
        {"/fm/mkdir", "f_name=x"},                                   // missing parameter
        {"/fm/mkdir", "f_name=x&f_pid=abc"},                         // not an integer
        {"/fm/mkdir", "f_name=%zz&f_pid=1"},                         // broken escape
        {"/fm/mkdir", "f_name=x&f_pid=1&f_pid=2"},                   // given twice
        {"/fm/rename", "f_id=" + std::to_string(file) + "&f_name"},  // name without value is empty
        {"/fm/rm", "f_ids[]=" + std::to_string(file) + "&f_ids[]=zz"},
        {"/fm/cutpaste", "f_ids[]=" + std::to_string(file) + "&f_pid=1&iscut=maybe"},
        {"/fm", "cursor=-1&f_id=1&offset=5"},
        {"/fm", "cursor=0&f_id=1&offset=100000"},
        {"/fm/trash/del", "f_ids[]=" + std::to_string(file)},  // not in the bin
        {"/usr/login", "usr_name=a%40b.cc&usr_pwd=***"},       // bad Base64
        {"/photo/detail", "cursor=0&day=May&offset=5"},
        {"/no/such/path", "a=1"},
        {"/fm/mkdir", "f_name=" + std::string(300 * 1024, 'x') + "&f_pid=1"},  // oversized
    };
    for (const auto& c : cases) {
        HttpReply reply = user->post(c.path, c.body, session);
        Json::Value parsed = parseReply(reply.body);
        // parseReply() adds a "body" member when a reply is not a JSON object. Checking for it
        // first keeps such a reply from passing as a refusal, since its code 99900 is nonzero too.
        ASSERT_FALSE(parsed.isMember("body")) << c.path << ": " << reply.body.substr(0, 200);
        // The default of 0 makes a reply without a code fail here.
        EXPECT_NE(parsed.get("code", 0).asInt(), 0) << c.path << " " << c.body.substr(0, 80);
        EXPECT_FALSE(parsed.get("error", "").asString().empty()) << c.path;
        EXPECT_LT(parsed.get("code", 0).asInt(), 99900);
    }
    // Compared once after the whole table, so a mismatch says that some case changed data but not
    // which one.
    EXPECT_EQ(snapshot(), before);

    // Uploads: bad Base64 name, bad md5, unknown sname, no file part.
    std::string sname = user->call("/fm/upload/state", {{"s_name", ""}})["sname"].asString();
    HeaderPairs piece = session;
    // Goes through the raw post() because postPiece() would Base64-encode the name and so make it
    // valid.
    piece.insert(piece.end(),
                 {{"f_pid", "1"}, {"f_name", "%%%"}, {"s_name", sname}, {"skip", "0"}, {"md5", md5Hex("a")}});
    Json::Value parsed = parseReply(user->post("/fm/upload", "", piece).body);
    EXPECT_NE(codeOf(parsed), 0);
    EXPECT_NE(codeOf(parsed), 99900);
    EXPECT_NE(codeOf(user->postPiece(1, "x.txt", sname, 0, "nothex", "abc")), 0);
    EXPECT_NE(codeOf(user->postPiece(1, "x.txt", "unknown-sname", 0, md5Hex("abc"), "abc")), 0);
    // Digest, piece and sname are all in order here. What is absent is the verify call that
    // upload() makes before it posts a piece.
    EXPECT_NE(codeOf(user->postPiece(1, "never-verified.txt", sname, 0, md5Hex("abc"), "abc")), 0);
    EXPECT_EQ(snapshot(), before);

    // Transfers with broken headers: an error status and no body.
    for (const auto& headers :
         std::vector<HeaderPairs>{{{"usr_id", user->userId()}, {"usr_token", user->token()}, {"f_id", "abc"}},
                                  {{"usr_id", user->userId()},
                                   {"usr_token", user->token()},
                                   {"f_id", std::to_string(file)},
                                   {"Range", "bytes=5-1"}},
                                  {{"usr_id", user->userId()},
                                   {"usr_token", user->token()},
                                   {"f_id", std::to_string(file)},
                                   {"Range", "bytes=0-1,3-4"}},
                                  {{"usr_id", "x"}, {"usr_token", user->token()}, {"f_id", std::to_string(file)}}}) {
        // get() adds no session, so each header set carries its own. An HTTP error does not make
        // perform() throw; it arrives as a normal reply whose status can be checked.
        HttpReply reply = user->get("/fm/download", headers);
        EXPECT_GE(reply.status, 400);
        EXPECT_TRUE(reply.body.empty());
    }
    // An empty range asks for the whole file. This shows that the contents survived and that a
    // well-formed download still works after the broken ones.
    EXPECT_EQ(user->download(file, "").body, "inside");
}

}  // namespace
}  // namespace marlet::testing
