/*
 * Opens, checks and ends login sessions, each a row holding the digest of a random token. Checking
 * and closing start from the client's user id and token texts: the id selects the user's rows, and
 * the token's digest picks one of them. A successful check also moves the last use forward, which
 * keeps an active session alive. The functions take no lock themselves, so the caller must hold
 * the database lock.
 */
#include "server/sessions.h"

#include <algorithm>

#include "server/clock.h"
#include "server/codec.h"
#include "server/form.h"
#include "server/sqlite.h"

namespace marlet::server {

namespace {
constexpr size_t kTokenBytes = 32;
// The last use is written at most this often, so that busy clients do not write on every call.
constexpr std::int64_t kLastUsedGranularitySeconds = 60;

struct SessionRow {
    std::int64_t id = 0;
    std::int64_t lastUsed = 0;
};

// The session row whose token digest matches, compared without early exit.
std::optional<SessionRow> findSessionRow(Database& db, std::int64_t userId, const std::string& token) {
    if (token.empty()) return std::nullopt;
    std::string digest = digestHex(token);
    // A user may have several sessions open at once, so each of the user's rows is compared.
    Statement st(db, "SELECT id, token_hash, last_used FROM sessions WHERE user_id = ?");
    st.bind(1, userId);
    std::optional<SessionRow> found;
    while (st.step()) {
        if (equalConstantTime(st.text(1), digest)) found = SessionRow{st.integer(0), st.integer(2)};
    }
    return found;
}

void deleteSessionRow(Database& db, std::int64_t rowId) {
    Statement st(db, "DELETE FROM sessions WHERE id = ?");
    st.bind(1, rowId);
    st.run();
}
}  // namespace

std::string openSession(Database& db, std::int64_t userId) {
    std::string token = randomHex(kTokenBytes);
    std::int64_t now = nowSeconds();
    Statement st(db, "INSERT INTO sessions (user_id, token_hash, created, last_used) VALUES (?, ?, ?, ?)");
    st.bind(1, userId).bind(2, digestHex(token)).bind(3, now).bind(4, now);
    st.run();
    return token;
}

std::optional<std::int64_t> checkSession(Database& db, const std::string& userIdText, const std::string& token,
                                         std::int64_t idleSeconds) {
    auto userId = parseInteger(userIdText);
    if (!userId) return std::nullopt;
    auto row = findSessionRow(db, *userId, token);
    if (!row) return std::nullopt;
    std::int64_t now = nowSeconds();
    // A session idle for exactly idleSeconds is still live; one second more ends it.
    if (now - row->lastUsed > idleSeconds) {
        deleteSessionRow(db, row->id);
        return std::nullopt;
    }
    // Half the idle limit caps the interval, or short limits would end sessions in use. With a
    // limit of 40 the threshold is 20, so a call after 30 seconds is recorded. With a plain 60 it
    // would not be, and the next call 30 seconds later would find the session idle for 60.
    if (now - row->lastUsed >= std::min(kLastUsedGranularitySeconds, idleSeconds / 2)) {
        Statement st(db, "UPDATE sessions SET last_used = ? WHERE id = ?");
        st.bind(1, now).bind(2, row->id);
        st.run();
    }
    return userId;
}

void closeSession(Database& db, const std::string& userIdText, const std::string& token) {
    auto userId = parseInteger(userIdText);
    if (!userId) return;
    if (auto row = findSessionRow(db, *userId, token)) deleteSessionRow(db, row->id);
}

void closeOtherSessions(Database& db, std::int64_t userId, const std::string& keptToken) {
    // If keptToken matches none of the user's rows, all of them are deleted.
    Statement st(db, "DELETE FROM sessions WHERE user_id = ? AND token_hash != ?");
    st.bind(1, userId).bind(2, digestHex(keptToken));
    st.run();
}

}  // namespace marlet::server
