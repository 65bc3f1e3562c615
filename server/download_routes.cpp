// Raw file bytes: ranged downloads and thumbnails. Refusals carry an HTTP status and no body,
// because the client writes whatever body it gets into the user's file.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "server/byte_range.h"
#include "server/form.h"
#include "server/items.h"
#include "server/names.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/thumbnails.h"

namespace marlet::server {

namespace {
constexpr size_t kReadChunk = size_t{64} * 1024;

// Owns the descriptor and closes it once; copying is disabled because two owners would close the
// same number twice.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The stored file the request may read, with its size; the status to answer otherwise.
struct Target {
    // Zero means the item was found and may be served.
    int status = 0;
    Item item;
};

// The lock covers only the lookup. The item is returned by value, so file reading and sending
// happen without holding up other database users.
Target findTarget(const httplib::Request& request, Context& ctx) {
    std::lock_guard lock(ctx.dbMutex());
    auto userId = sessionUser(ctx, request);
    if (!userId) return {401, {}};
    auto id = parseInteger(request.get_header_value("f_id"));
    auto placed = id ? findVisible(ctx.db(), *userId, *id) : std::nullopt;
    // An unreadable id, an item the user cannot see, a folder and an item with no stored contents
    // all get the same 404.
    if (!placed || placed->item.isDir || placed->item.blob.empty()) return {404, {}};
    return {0, placed->item};
}

void download(const httplib::Request& request, httplib::Response& response, Context& ctx) {
    Target target = findTarget(request, ctx);
    if (target.status) {
        response.status = target.status;
        return;
    }
    // Shared with the content provider below, which httplib runs after this function has returned;
    // the file stays open until the last copy of that lambda is gone.
    auto file = std::make_shared<OpenFile>(ctx.blobs().blobPath(target.item.blob));
    std::int64_t size = target.item.size;
    if (file->fd() < 0) {
        response.status = 404;
        return;
    }
    // The 416 answer states the full size, so the client can ask again with a range that fits.
    if (!servedRange(request.ranges, size)) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    response.set_content_provider(static_cast<size_t>(size), "application/octet-stream",
                                  [file, size](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // Never past the end of the file, whatever was asked.
                                      size_t end = std::min(offset + length, static_cast<size_t>(size));
                                      // Takes at least one byte so the buffer is never empty, and
                                      // at most 64 KiB however large the range. A range of 150,000
                                      // bytes is read in up to 65,536, 65,536 and 18,928.
                                      std::vector<char> buffer(std::min(kReadChunk, end > offset ? end - offset : 1));
                                      while (offset < end) {
                                          // pread takes its own offset and leaves the descriptor's
                                          // position alone, so separate ranges can use the same
                                          // open file.
                                          ssize_t n =
                                              ::pread(file->fd(), buffer.data(), std::min(buffer.size(), end - offset),
                                                      static_cast<off_t>(offset));
                                          // A result of 0 means the file is shorter than its
                                          // recorded size. Returning false breaks off the transfer
                                          // instead of passing a short file as complete.
                                          if (n <= 0 || !sink.write(buffer.data(), static_cast<size_t>(n)))
                                              return false;
                                          offset += static_cast<size_t>(n);
                                      }
                                      return true;
                                  });
}

void thumbnail(const httplib::Request& request, httplib::Response& response, Context& ctx) {
    Target target = findTarget(request, ctx);
    // Checked only after a successful lookup, so a 401 is not replaced by a 404.
    if (!target.status && !isImageName(target.item.name)) target.status = 404;
    if (target.status) {
        response.status = target.status;
        return;
    }
    auto png = ctx.thumbnails().thumbnailOf(target.item.blob);
    if (!png) {
        response.status = 404;
        return;
    }
    response.set_content(*png, "image/png");
}
}  // namespace

void addDownloadRoutes(Router& router) {
    Context& ctx = router.context();
    // The handlers keep a reference to the context, which must therefore outlive the routes. Both
    // download paths share this one.
    auto serveFile = [&ctx](const httplib::Request& request, httplib::Response& response) {
        download(request, response, ctx);
    };
    router.get("/fm/download/new", serveFile);
    router.get("/fm/download", serveFile);
    router.get("/fm/download/thumb", [&ctx](const httplib::Request& request, httplib::Response& response) {
        thumbnail(request, response, ctx);
    });
}

}  // namespace marlet::server
