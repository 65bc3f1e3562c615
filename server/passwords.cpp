/*
 * Hashes and checks passwords with libsodium while a counting semaphore bounds how many run at
 * once. hash and verify each hold a Slot for their whole body, so a caller beyond the bound blocks
 * until another one finishes.
 */
#include "server/passwords.h"

#include <sodium.h>

#include <algorithm>

namespace marlet::server {

class PasswordHasher::Slot {
public:
    explicit Slot(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    // Releasing in the destructor frees the slot on hash's failure return too.
    ~Slot() { slots_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::counting_semaphore<>& slots_;
};

// Keeps at least one slot, since with none each call would wait forever.
PasswordHasher::PasswordHasher(HashCost cost, std::int64_t concurrentHashes)
    : cost_(cost), slots_(static_cast<std::ptrdiff_t>(std::max<std::int64_t>(1, concurrentHashes))) {}

std::optional<std::string> PasswordHasher::hash(const std::string& password) {
    Slot slot(slots_);
    char hash[crypto_pwhash_STRBYTES];
    bool minimal = cost_ == HashCost::Minimal;
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(hash);
}

// Salt and cost are read from the hash string, so cost_ plays no part here.
bool PasswordHasher::verify(const std::string& hash, const std::string& password) {
    Slot slot(slots_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace marlet::server
