#pragma once
// Writes demo accounts, folders and files straight into the store, as a finished upload would.

#include <cstdint>
#include <string>

namespace marlet::server {

class Context;
class Database;

class DemoBuilder {
public:
    explicit DemoBuilder(Context& ctx);

    Database& db() { return db_; }

    std::int64_t account(const std::string& name, const std::string& password, const std::string& nickname);
    std::int64_t folder(std::int64_t owner, std::int64_t parent, const std::string& name);
    std::int64_t file(std::int64_t owner, std::int64_t parent, const std::string& name, const std::string& contents,
                      std::int64_t modified);
    // Contents stored once, for files that share them.
    std::string blob(const std::string& contents);
    // Contents of `size` bytes that take disk only for `tail`, their last bytes.
    std::string sparseBlob(std::int64_t size, const std::string& tail);
    // A file of `size` bytes whose contents are stored already.
    std::int64_t fileOfBlob(std::int64_t owner, std::int64_t parent, const std::string& name, const std::string& blob,
                            std::int64_t size, std::int64_t modified);
    // Raises the owner's quota by what the owner holds, so the demo's files leave the configured
    // space free for uploads.
    void keepQuotaFree(std::int64_t owner);

private:
    Context& ctx_;
    Database& db_;
};

}  // namespace marlet::server
