// Uploads in pieces, ranged downloads, file facts and thumbnails.

#include <thread>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// 100 KiB. The expected offsets below build on it: 250000 bytes split into pieces of 102400,
// 102400 and 45200.
constexpr size_t kPiece = 102400;

class TransferTest : public ServerTest {};

// Announces a file by name, folder and size without sending any of its bytes. The tests that post
// pieces by hand call this first, then state() with an empty sname to get the name their pieces go
// under.
Json::Value verify(ServiceClient& c, std::int64_t folder, const std::string& name, size_t size) {
    return c.call("/fm/upload/verify",
                  {{"f_name", name}, {"f_pid", std::to_string(folder)}, {"f_size", std::to_string(size)}});
}

// An empty sname asks for a new upload. For a running one, "skip" in the reply is the number of
// bytes stored so far, which is also the offset of the next piece.
Json::Value state(ServiceClient& c, const std::string& sname) {
    return c.call("/fm/upload/state", {{"s_name", sname}});
}

// Fetches the file in ranges of at most 1024 bytes, with out.size() as the next offset. Both ends
// of a range count, hence the - 1: 2500 bytes are asked for as 0-1023, 1024-2047 and 2048-2499.
// The first request goes to a different address than the later ones.
std::string downloadAll(ServiceClient& c, std::int64_t id, size_t size) {
    std::string out;
    while (out.size() < size) {
        size_t end = out.size() + std::min<size_t>(1024, size - out.size()) - 1;
        HttpReply r = c.download(id, std::to_string(out.size()) + "-" + std::to_string(end),
                                 out.empty() ? "/fm/download/new" : "/fm/download");
        EXPECT_EQ(r.status, 206);
        // out still ends where this range starts, so this is the length of the range. It has to be
        // checked before the body is appended.
        EXPECT_EQ(r.body.size(), end - out.size() + 1);
        // An empty body would leave the offset where it is and repeat the same request forever.
        if (r.body.empty()) break;
        out += r.body;
    }
    return out;
}

TEST_F(TransferTest, UploadCycleStoresExactBytesAtPieceBoundaries) {
    auto user = newUser("up");
    // Sizes around the piece size: a size that is a multiple of it must finish on its last piece.
    for (size_t size : {size_t{1}, kPiece - 1, kPiece, kPiece + 1, size_t{250000}, 2 * kPiece}) {
        std::string name = "file" + std::to_string(size) + ".bin";
        std::string contents = patternBytes(size, static_cast<unsigned>(size));
        std::int64_t id = user->upload(1, name, contents);
        Json::Value info = user->call("/fm/getFileInfo", {{"f_id", std::to_string(id)}});
        ASSERT_EQ(codeOf(info), 0);
        EXPECT_EQ(info["files"][0]["f_size"].asInt64(), static_cast<std::int64_t>(size));
        EXPECT_EQ(info["files"][0]["f_name"].asString(), name);
        EXPECT_EQ(downloadAll(*user, id, size), contents) << size;
    }
}

TEST_F(TransferTest, StateReportsStoredBytesAndRefusesGaps) {
    auto user = newUser("state");
    std::string contents = patternBytes(250000);
    std::string md5 = md5Hex(contents);
    ASSERT_EQ(codeOf(verify(*user, 1, "big.bin", contents.size())), 0);
    Json::Value fresh = state(*user, "");
    std::string sname = fresh["sname"].asString();
    ASSERT_FALSE(sname.empty());
    EXPECT_EQ(fresh["skip"].asInt64(), 0);
    // The checksum sent with a piece is that of the whole file, not of the piece.
    Json::Value first = user->postPiece(1, "big.bin", sname, 0, md5, contents.substr(0, kPiece));
    EXPECT_EQ(codeOf(first), 0);
    // "fid" appears only in the reply that completes the file, and 147600 bytes are still to come
    // here.
    EXPECT_FALSE(first.isMember("fid"));
    EXPECT_EQ(state(*user, sname)["skip"].asInt64(), static_cast<std::int64_t>(kPiece));
    // A piece beyond what is stored is refused and changes nothing.
    EXPECT_NE(codeOf(user->postPiece(1, "big.bin", sname, 2 * kPiece, md5, contents.substr(2 * kPiece))), 0);
    EXPECT_EQ(state(*user, sname)["skip"].asInt64(), static_cast<std::int64_t>(kPiece));
    // An unknown sname starts a new upload.
    Json::Value unknown = state(*user, "0123456789abcdef");
    EXPECT_NE(unknown["sname"].asString(), "0123456789abcdef");
    EXPECT_EQ(unknown["skip"].asInt64(), 0);
}

// Clients grow their pieces up to 4 MiB; anything larger is refused with the size code.
TEST_F(TransferTest, PiecesUpTo4MiBAreStoredAndLargerOnesRefused) {
    constexpr size_t kLargest = size_t{4} * 1024 * 1024;
    auto user = newUser("large");
    const std::string contents = patternBytes(kLargest + 1);
    const std::string md5 = md5Hex(contents);
    ASSERT_EQ(codeOf(verify(*user, 1, "large.bin", contents.size())), 0);
    const std::string sname = state(*user, "")["sname"].asString();
    // The contents are one byte over the limit. The skip of 0 that follows shows that nothing of
    // the refused piece was kept, so the same sname can start again at offset 0.
    EXPECT_EQ(codeOf(user->postPiece(1, "large.bin", sname, 0, md5, contents)), 413);
    EXPECT_EQ(state(*user, sname)["skip"].asInt64(), 0);
    EXPECT_EQ(codeOf(user->postPiece(1, "large.bin", sname, 0, md5, contents.substr(0, kLargest))), 0);
    EXPECT_EQ(state(*user, sname)["skip"].asInt64(), static_cast<std::int64_t>(kLargest));
    // Exactly one byte is left, and it completes the file, so this reply carries the id.
    const Json::Value last = user->postPiece(1, "large.bin", sname, kLargest, md5, contents.substr(kLargest));
    EXPECT_EQ(codeOf(last), 0);
    EXPECT_TRUE(last.isMember("fid"));
}

TEST_F(TransferTest, VerifyCodes) {
    auto user = newUser("verify");
    // "hello" has 5 bytes, so below a size of 5 matches the stored file and a size of 6 counts as
    // a different one.
    std::int64_t id = user->upload(1, "done.txt", "hello");
    (void)id;
    EXPECT_EQ(codeOf(verify(*user, 1, "done.txt", 5)), 5) << "same name and size already uploaded";
    EXPECT_EQ(codeOf(verify(*user, 1, "done.txt", 6)), 0);
    EXPECT_EQ(codeOf(verify(*user, 987654, "x.txt", 5)), 1) << "no such folder";
    EXPECT_EQ(codeOf(verify(*user, 1, "a/b.txt", 5)), 3);
    // Only the size is announced, so 20 GiB can be tested without making such a file.
    EXPECT_EQ(codeOf(verify(*user, 1, "huge.bin", size_t{20} * 1024 * 1024 * 1024)), 6) << "over quota";
}

TEST_F(TransferTest, ChecksumMismatchDiscardsTheUpload) {
    auto user = newUser("md5");
    std::string contents = patternBytes(5000);
    ASSERT_EQ(codeOf(verify(*user, 1, "bad.bin", contents.size())), 0);
    std::string sname = state(*user, "")["sname"].asString();
    // All 5000 bytes go in one piece, so this post completes the upload and is the one that must
    // notice the wrong checksum.
    Json::Value reply = user->postPiece(1, "bad.bin", sname, 0, md5Hex("something else"), contents);
    EXPECT_NE(codeOf(reply), 0);
    EXPECT_FALSE(reply.isMember("fid"));
    EXPECT_TRUE(user->find(1, "bad.bin").isNull());
    // The stored bytes are dropped too: asking with the old sname gives 0, not 5000.
    EXPECT_EQ(state(*user, sname)["skip"].asInt64(), 0);
}

TEST_F(TransferTest, ClashingUploadGetsNumberedName) {
    auto user = newUser("clash");
    user->upload(1, "same.txt", "first");
    // "second!" has 7 bytes and "first" has 5, so the check with size 7 at the end can only match
    // this upload, although it was stored under another name.
    std::int64_t second = user->upload(1, "same.txt", "second!");
    Json::Value info = user->call("/fm/getFileInfo", {{"f_id", std::to_string(second)}});
    EXPECT_EQ(info["files"][0]["f_name"].asString(), "same (1).txt");
    // A client that restarts after its last post asks again under the name it sent.
    EXPECT_EQ(codeOf(verify(*user, 1, "same.txt", 7)), 5);
}

TEST_F(TransferTest, UploadResumesAfterCrashAndStoredFileSurvives) {
    auto user = newUser("crash");
    std::string contents = patternBytes(300000, 7);
    std::string md5 = md5Hex(contents);
    std::int64_t kept = user->upload(1, "kept.bin", patternBytes(4321, 3));
    ASSERT_EQ(codeOf(verify(*user, 1, "resume.bin", contents.size())), 0);
    std::string sname = state(*user, "")["sname"].asString();
    ASSERT_EQ(codeOf(user->postPiece(1, "resume.bin", sname, 0, md5, contents.substr(0, kPiece))), 0);

    // SIGKILL leaves the server no chance to save or tidy anything on its way out, so what is
    // found after the restart had already been stored.
    restartServer(SIGKILL);
    ServiceClient again(url());
    // The new client takes over the old user id and token instead of logging in, so the session
    // has to outlive the restart as well.
    again.useSession(user->userId(), user->token());
    EXPECT_EQ(downloadAll(again, kept, 4321), patternBytes(4321, 3));
    ASSERT_EQ(codeOf(verify(again, 1, "resume.bin", contents.size())), 0);
    Json::Value resumed = state(again, sname);
    EXPECT_EQ(resumed["sname"].asString(), sname);
    ASSERT_EQ(resumed["skip"].asInt64(), static_cast<std::int64_t>(kPiece));
    std::int64_t id = 0;
    // Continues at the first byte not yet stored and ends with the reply that brings an id. The
    // pieces start at 102400 and 204800, and the second holds the last 95200 bytes. Should no id
    // come, the next offset, 307200, lies past the end and substr throws, so the loop cannot run
    // on.
    for (size_t skip = kPiece; id == 0; skip += kPiece) {
        Json::Value r = again.postPiece(1, "resume.bin", sname, static_cast<std::int64_t>(skip), md5,
                                        contents.substr(skip, kPiece));
        ASSERT_EQ(codeOf(r), 0);
        if (r.isMember("fid")) id = r["fid"].asInt64();
    }
    EXPECT_EQ(downloadAll(again, id, contents.size()), contents);
    // A later post for the finished upload repeats its id.
    EXPECT_EQ(
        again.postPiece(1, "resume.bin", sname, static_cast<std::int64_t>(contents.size()), md5, "")["fid"].asInt64(),
        id);
}

TEST_F(TransferTest, TwoClientsUploadAtOnce) {
    auto first = newUser("two");
    ServiceClient second(url());
    // Both clients work in one account and one session, and upload into the same folder.
    second.useSession(first->userId(), first->token());
    std::string a = patternBytes(400000, 11), b = patternBytes(350000, 12);
    std::int64_t idA = 0, idB = 0;
    // The thread writes idB, which may be read only after join().
    std::thread other([&] { idB = second.upload(1, "b.bin", b); });
    idA = first->upload(1, "a.bin", a);
    other.join();
    EXPECT_EQ(downloadAll(*first, idA, a.size()), a);
    EXPECT_EQ(downloadAll(*first, idB, b.size()), b);
}

TEST_F(TransferTest, RangedDownloadExactBytesAndRefusals) {
    auto user = newUser("range");
    std::string contents = patternBytes(2500, 5);
    std::int64_t id = user->upload(1, "r.bin", contents);
    struct Case {
        std::string range;
        long status;
        std::string body;
    };
    // Ends are inclusive, so "300-300" is one byte, and an open end runs to the last byte: "2400-"
    // gives 100. A range that reaches past the 2500 bytes is refused as a whole, not shortened, as
    // "2000-2600" shows.
    const Case cases[] = {
        {"0-1023", 206, contents.substr(0, 1024)},
        {"1024-2047", 206, contents.substr(1024, 1024)},
        {"2048-2499", 206, contents.substr(2048)},
        {"300-300", 206, contents.substr(300, 1)},
        {"2400-", 206, contents.substr(2400)},
        {"2500-2600", 416, ""},
        {"2000-2600", 416, ""},
        {"3000-3100", 416, ""},
        {"20-10", 416, ""},
    };
    for (const auto& c : cases) {
        HttpReply r = user->download(id, c.range);
        EXPECT_EQ(r.status, c.status) << c.range;
        EXPECT_EQ(r.body, c.body) << c.range;
    }
    // Without a range the whole file comes with status 200 instead of 206.
    HttpReply whole = user->download(id, "");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, contents);
    HttpReply missing = user->download(999999, "0-10");
    EXPECT_GE(missing.status, 400);
    EXPECT_TRUE(missing.body.empty());
    HttpReply folder = user->download(user->mkdir(1, "dir"), "0-10");
    EXPECT_GE(folder.status, 400);
    EXPECT_TRUE(folder.body.empty());
    HttpReply bad = user->get("/fm/download", {{"f_id", std::to_string(id)}, {"Range", "bytes=abc"}});
    EXPECT_GE(bad.status, 400);
    EXPECT_TRUE(bad.body.empty());
}

TEST_F(TransferTest, ThumbnailIsSmallImageForPicturesOnly) {
    // A second server with a data folder of its own, since the demo pictures exist only under
    // --demo. The user and the server of the fixture play no part here.
    ServerProcess demo(dataDir() / "demo", {"--demo"});
    ServiceClient client(demo.baseUrl());
    ASSERT_EQ(codeOf(client.login("demo@marlet.local", "marlet-demo")), 0);
    Json::Value pictures = client.find(1, "照片");
    ASSERT_FALSE(pictures.isNull());
    bool sawPicture = false;
    Json::Value listing = client.list(pictures["f_id"].asInt64());
    for (const auto& entry : listing["files"]) {
        std::string address = entry["compressaddr"].asString();
        ASSERT_FALSE(address.empty()) << entry["f_name"].asString();
        EXPECT_EQ(address.substr(address.rfind('/') + 1), entry["f_name"].asString());
        HttpReply thumb = client.thumbnail(entry["f_id"].asInt64());
        ASSERT_EQ(thumb.status, 200);
        // Width and height take bytes 16 to 23, after the 8-byte signature and the length and type
        // of the first chunk. A shorter body must stop the test before they are read.
        ASSERT_GT(thumb.body.size(), 24u);
        // The signature starts with a byte that is not a letter, so the name is compared from
        // index 1.
        EXPECT_EQ(thumb.body.substr(1, 3), "PNG");
        // The PNG header holds width and height; both fit 96.
        auto dimension = [&](size_t at) {
            return (static_cast<unsigned char>(thumb.body[at]) << 24) |
                   (static_cast<unsigned char>(thumb.body[at + 1]) << 16) |
                   (static_cast<unsigned char>(thumb.body[at + 2]) << 8) |
                   static_cast<unsigned char>(thumb.body[at + 3]);
        };
        EXPECT_LE(dimension(16), 96);
        EXPECT_LE(dimension(20), 96);
        EXPECT_EQ(client.thumbnail(entry["f_id"].asInt64()).body, thumb.body) << "cached thumbnail is the same";
        sawPicture = true;
    }
    // With an empty listing the loop would check nothing and still pass.
    EXPECT_TRUE(sawPicture);
    Json::Value readme = client.find(1, "readme.txt");
    EXPECT_EQ(readme["compressaddr"].asString(), "");
    HttpReply notPicture = client.thumbnail(readme["f_id"].asInt64());
    EXPECT_GE(notPicture.status, 400);
    EXPECT_TRUE(notPicture.body.empty());
}

}  // namespace
}  // namespace marlet::testing
