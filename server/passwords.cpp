#include "server/passwords.h"

#include <sodium.h>

namespace marlet::server {

std::optional<std::string> hashPassword(const std::string& password, HashCost cost) {
    char hash[crypto_pwhash_STRBYTES];
    bool minimal = cost == HashCost::Minimal;
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(),
                              minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(hash);
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace marlet::server
