// A raw piece upload: request line, header lines and multipart body, read by httplib as the
// server runs it, then the piece and its header lines read as the upload route reads them.
#include <httplib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "server/form.h"
#include "server/limits.h"
#include "server/upload_piece.h"

namespace {

// One connection's bytes from memory; what the server answers is dropped.
class MemoryStream final : public httplib::Stream {
public:
    // Keeps only a view, so the bytes must outlive the stream; serve sees to that by using it up
    // before returning.
    explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // Hands out at most what is left and moves the view on. With 3 bytes left and 8 asked it
    // returns 3, then 0, which httplib takes as the end of the connection.
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, bytes_.size());
        std::memcpy(ptr, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }
    using httplib::Stream::write;
    // Reports the full size as written so that answering never fails. The using-declaration above
    // keeps the base class's other write overloads visible, which this override would otherwise
    // hide.
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 1;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 2;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    std::string_view bytes_;
};

// Deriving from httplib::Server lets serve call process_request directly, so requests run through
// the real parser and routing without a listening socket.
class UploadReader : public httplib::Server {
public:
    UploadReader() {
        set_payload_max_length(static_cast<size_t>(marlet::server::ServiceLimits{}.maxRequestBytes));
        Post("/nds/api/fm/upload", [](const httplib::Request& request, httplib::Response& response) {
            try {
                const std::string& piece = marlet::server::sentPiece(request);
                const marlet::server::PieceHeaders headers = marlet::server::readPieceHeaders(request);
                // Bad header values have to be refused with BadRequest; a result that comes back
                // must have a skip of 0 or more and 32 characters of md5.
                if (headers.skip < 0 || headers.md5.size() != 32) __builtin_trap();
                response.status = piece.empty() ? 204 : 200;
            } catch (const marlet::server::BadRequest&) {
                response.status = 400;
            }
        });
    }
    void serve(std::string_view bytes) {
        MemoryStream stream(bytes);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and kept for later inputs, so the route is not registered again each time; the
    // stream is new for each input.
    static UploadReader reader;
    reader.serve(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
