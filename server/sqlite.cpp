/*
 * Wraps one SQLite connection, its statements and its transactions, and turns SQLite error codes
 * into SqlError. A Statement takes its prepared handle out of the connection's cache or prepares a
 * new one, is bound and stepped, and hands the handle back when destroyed. Database must therefore
 * outlive its Statements and Transactions. Parameters count from 1, result columns from 0.
 */
#include "server/sqlite.h"

#include <sqlite3.h>

namespace marlet::server {

namespace {
// The error text belongs to the connection's latest call, so this must run before any other SQLite
// call on it.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw SqlError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}
}  // namespace

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. The message is copied before
        // closing frees it, and the close happens here because a throwing constructor never
        // reaches the destructor.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw SqlError("cannot open " + path + ": " + message);
    }
    // Waits up to 10 seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(db_, 10000);
    // One process owns the database: exclusive locking spares a lock round trip per read.
    exec("PRAGMA locking_mode=EXCLUSIVE");
    // Set after exclusive locking on purpose: in that order SQLite keeps the WAL index in heap
    // memory instead of a shared memory file.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // SQLite applies this setting per connection, so it has to be repeated at every open.
    exec("PRAGMA foreign_keys=ON");
}

// Statements go first, since sqlite3_close refuses to close a connection that still has
// unfinalized ones.
Database::~Database() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// The entry leaves the cache while in use, so no two Statements ever step the same handle.
sqlite3_stmt* Database::takeCached(const char* sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) return nullptr;
    sqlite3_stmt* stmt = it->second;
    cache_.erase(it);
    return stmt;
}

// A statement in use twice at once (nested queries) is prepared twice; the spare one goes.
void Database::giveBack(const char* sql, sqlite3_stmt* stmt) {
    // Resetting rewinds the statement and ends its read, but keeps the bound values; those are
    // cleared separately so the next user starts with NULL parameters.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!cache_.emplace(sql, stmt).second) sqlite3_finalize(stmt);
}

void Database::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw SqlError(text);
    }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

// Only the pointer to the SQL text is kept, and the destructor uses it as cache key: the text must
// outlive the Statement, as string literals do.
Statement::Statement(Database& db, const char* sql) : db_(db), sql_(sql), stmt_(db.takeCached(sql)) {
    if (!stmt_ && sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        fail(db.handle(), "prepare");
}

Statement::~Statement() { db_.giveBack(sql_, stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may point to a temporary.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_.handle(), "step");
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
    // The text is fetched before its length because fetching may convert the value. NULL comes
    // back as an empty string; isNull tells the two apart.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// IMMEDIATE takes the write lock at the start rather than at the first write. SQLite does not nest
// transactions, so a second one on the same connection throws.
Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!done_) {
        // A destructor must not throw, and ROLLBACK fails when SQLite has already rolled back by
        // itself.
        try {
            db_.exec("ROLLBACK");
        } catch (const SqlError&) {}
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

// No row and a NULL value both give nothing, as with MAX over an empty set.
std::optional<std::int64_t> queryInteger(Database& db, const char* sql, std::int64_t arg) {
    Statement st(db, sql);
    st.bind(1, arg);
    if (!st.step() || st.isNull(0)) return std::nullopt;
    return st.integer(0);
}

}  // namespace marlet::server
