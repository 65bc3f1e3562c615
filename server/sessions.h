#pragma once
// Login sessions: random tokens handed to the client, kept only as digests.

#include <cstdint>
#include <optional>
#include <string>

namespace marlet::server {

class Database;

// A new session for the user; the token text is returned once and never stored.
std::string openSession(Database& db, std::int64_t userId);
// The user the id and token belong to, when they form a live session: one used within the
// last `idleSeconds`. A session found idle for longer ends here.
std::optional<std::int64_t> checkSession(Database& db, const std::string& userIdText, const std::string& token,
                                         std::int64_t idleSeconds);
void closeSession(Database& db, const std::string& userIdText, const std::string& token);
// Ends every session of the user except the one holding `keptToken` (after a password change).
void closeOtherSessions(Database& db, std::int64_t userId, const std::string& keptToken);

}  // namespace marlet::server
