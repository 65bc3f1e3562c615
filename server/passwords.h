#pragma once
// Salted, deliberately slow password hashes (Argon2id).

#include <optional>
#include <string>

namespace marlet::server {

enum class HashCost { Interactive, Minimal };

std::optional<std::string> hashPassword(const std::string& password, HashCost cost);
bool verifyPassword(const std::string& hash, const std::string& password);

}  // namespace marlet::server
