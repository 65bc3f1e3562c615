#include "server/sessions.h"

#include "server/clock.h"
#include "server/codec.h"
#include "server/form.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
constexpr size_t kTokenBytes = 32;

// The session row whose token digest matches, compared without early exit.
std::optional<std::int64_t> findSessionRow(Database& db, std::int64_t userId, const std::string& token) {
    if (token.empty()) return std::nullopt;
    std::string digest = digestHex(token);
    Statement st(db, "SELECT id, token_hash FROM sessions WHERE user_id = ?");
    st.bind(1, userId);
    std::optional<std::int64_t> found;
    while (st.step()) {
        if (equalConstantTime(st.text(1), digest)) found = st.integer(0);
    }
    return found;
}
}  // namespace

std::string openSession(Database& db, std::int64_t userId) {
    std::string token = randomHex(kTokenBytes);
    Statement st(db, "INSERT INTO sessions (user_id, token_hash, created) VALUES (?, ?, ?)");
    st.bind(1, userId).bind(2, digestHex(token)).bind(3, nowSeconds());
    st.run();
    return token;
}

std::optional<std::int64_t> checkSession(Database& db, const std::string& userIdText, const std::string& token) {
    auto userId = parseInteger(userIdText);
    if (!userId || !findSessionRow(db, *userId, token)) return std::nullopt;
    return userId;
}

void closeSession(Database& db, const std::string& userIdText, const std::string& token) {
    auto userId = parseInteger(userIdText);
    if (!userId) return;
    if (auto row = findSessionRow(db, *userId, token)) {
        Statement st(db, "DELETE FROM sessions WHERE id = ?");
        st.bind(1, *row);
        st.run();
    }
}

}  // namespace marlet::server
