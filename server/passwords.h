#pragma once
// Salted, deliberately slow password hashes (Argon2id), a few at a time.

#include <cstdint>
#include <optional>
#include <semaphore>
#include <string>

namespace marlet::server {

enum class HashCost { Interactive, Minimal };

// Each interactive hash takes 64 MiB for a moment: callers beyond the limit wait their turn
// instead of adding to the server's memory.
class PasswordHasher {
public:
    PasswordHasher(HashCost cost, std::int64_t concurrentHashes);
    PasswordHasher(const PasswordHasher&) = delete;
    PasswordHasher& operator=(const PasswordHasher&) = delete;

    std::optional<std::string> hash(const std::string& password);
    bool verify(const std::string& hash, const std::string& password);

private:
    class Slot;

    HashCost cost_;
    std::counting_semaphore<> slots_;
};

}  // namespace marlet::server
