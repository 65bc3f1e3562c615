#pragma once
// Accounts: names, password hashes, profiles and quotas.

#include <cstdint>
#include <optional>
#include <string>

namespace marlet::server {

class Database;

constexpr size_t kMaxAccountNameChars = 32;

struct User {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
    std::string nickname;
    std::string gender;
    std::string birthday;
    std::string intro;
    std::int64_t quota = 0;
};

enum class AccountNameProblem { None, TooLong, NotAnEmail };
AccountNameProblem checkAccountName(const std::string& name);

std::optional<User> findUserByName(Database& db, const std::string& name);
std::optional<User> findUserById(Database& db, std::int64_t id);
// Inserts the account with its default contact group; nothing when the name is taken.
std::optional<std::int64_t> insertUser(Database& db, const std::string& name, const std::string& passwordHash,
                                       std::int64_t quota);

// True when `extraBytes` more fit the owner's quota beside the stored files (bins included) and
// the sizes announced for uploads into the owner's folders.
bool quotaAllows(Database& db, std::int64_t ownerId, std::int64_t extraBytes);

}  // namespace marlet::server
