/*
 * Looks up and creates accounts, checks account names and decides whether more bytes fit an
 * owner's quota. Both lookups share one column list and one row reader. The upload code asks
 * quotaAllows at verify and again when the file is complete, each time after removing its own
 * announcement, which would otherwise be counted twice.
 */
#include "server/users.h"

#include "server/clock.h"
#include "server/items.h"
#include "server/names.h"
#include "server/sqlite.h"
#include "server/uploads.h"

namespace marlet::server {

namespace {
constexpr const char* kDefaultGroupName = "我的好友";

User readUser(const Statement& st) {
    // Columns are read by position, so this order, MARLET_USER_COLUMNS and the members of User
    // must change together.
    return User{st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5), st.text(6), st.integer(7)};
}

#define MARLET_USER_COLUMNS "id, name, pwd_hash, nickname, gender, birthday, intro, quota"
}  // namespace

AccountNameProblem checkAccountName(const std::string& name) {
    if (utf8Length(name) > kMaxAccountNameChars) return AccountNameProblem::TooLong;
    size_t at = name.find('@');
    if (at == std::string::npos || at == 0 || name.find('@', at + 1) != std::string::npos)
        return AccountNameProblem::NotAnEmail;
    std::string domain = name.substr(at + 1);
    size_t dot = domain.find('.');
    if (dot == std::string::npos || dot == 0 || domain.back() == '.') return AccountNameProblem::NotAnEmail;
    for (char c : name) {
        // Without the cast, bytes of multi-byte UTF-8 characters could be negative and be taken
        // for control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return AccountNameProblem::NotAnEmail;
    }
    return AccountNameProblem::None;
}

std::optional<User> findUserByName(Database& db, const std::string& name) {
    Statement st(db, "SELECT " MARLET_USER_COLUMNS " FROM users WHERE name = ?");
    st.bind(1, name);
    if (!st.step()) return std::nullopt;
    return readUser(st);
}

std::optional<User> findUserById(Database& db, std::int64_t id) {
    Statement st(db, "SELECT " MARLET_USER_COLUMNS " FROM users WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return readUser(st);
}

std::optional<std::int64_t> insertUser(Database& db, const std::string& name, const std::string& passwordHash,
                                       std::int64_t quota) {
    Transaction tx(db);
    if (findUserByName(db, name)) return std::nullopt;
    Statement user(db, "INSERT INTO users (name, pwd_hash, quota, created) VALUES (?, ?, ?, ?)");
    user.bind(1, name).bind(2, passwordHash).bind(3, quota).bind(4, nowSeconds());
    user.run();
    // Read before the group is inserted, as that insert changes the last id.
    std::int64_t id = db.lastInsertId();
    Statement group(db, "INSERT INTO friend_groups (owner_id, name, type) VALUES (?, ?, 0)");
    group.bind(1, id).bind(2, kDefaultGroupName);
    group.run();
    tx.commit();
    return id;
}

bool quotaAllows(Database& db, std::int64_t ownerId, std::int64_t extraBytes) {
    auto owner = findUserById(db, ownerId);
    if (!owner) return false;
    // With a quota of 100 and 70 committed, 30 more bytes fit and 31 do not. An owner already past
    // the quota is refused even for 0 bytes.
    std::int64_t committed = spaceUsed(db, ownerId) + announcedBytes(db, ownerId);
    // Compared by subtraction: adding a hostile size could overflow.
    return extraBytes >= 0 && committed <= owner->quota && extraBytes <= owner->quota - committed;
}

}  // namespace marlet::server
