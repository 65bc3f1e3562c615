/*
 * Wraps SQLite's C interface so that a failure to open, prepare, bind or step is thrown as
 * SqliteError. A connection prepares a statement, the caller binds its parameters, and Execute or
 * Scalar steps it. Statements keep the raw connection pointer and take their error text from it.
 */
#include "transfer/sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1), &statement_, nullptr);
    // The destructor does not run when a constructor throws, but a failed prepare leaves
    // statement_ null, so there is nothing to finalise.
    if (rc != SQLITE_OK) Fail(rc);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) Fail(rc);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so value may be a temporary.
    const int rc = sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fail(rc);
    return *this;
}

bool SqliteStatement::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(rc);
}

int SqliteStatement::ColumnIndex(const std::string& name) const {
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        if (name == sqlite3_column_name(statement_, i)) return i;
    }
    return -1;
}

std::string SqliteStatement::ColumnText(const std::string& name, const std::string& fallback) const {
    const int index = ColumnIndex(name);
    if (index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL) return fallback;
    // The text is fetched before its length: fetching may convert the value to UTF-8, and the byte
    // count must be that of the converted form.
    const auto* text = sqlite3_column_text(statement_, index);
    const int bytes = sqlite3_column_bytes(statement_, index);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

std::int64_t SqliteStatement::ColumnInt(const std::string& name, std::int64_t fallback) const {
    const int index = ColumnIndex(name);
    if (index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL) return fallback;
    return sqlite3_column_int64(statement_, index);
}

std::int64_t SqliteStatement::ColumnIntAt(int index) const { return sqlite3_column_int64(statement_, index); }

void SqliteStatement::Fail(int code) const { throw SqliteError(code, sqlite3_errmsg(db_)); }

SqliteConnection::~SqliteConnection() { Close(); }

namespace {

// The database holds what the user transfers, and where: readable by this user alone. Made (or an
// existing one of ours tightened) before SQLite opens it, as SQLite gives its journals the
// database's mode. Failures are left to SQLite's own open to report.
void KeepPrivate(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    struct stat info {};
    // The mode given to open applies only to a file it creates, so an existing one is tightened
    // here, and only if it is a regular file of this user.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        ::fchmod(descriptor, 0600);
    }
    ::close(descriptor);
}

}  // namespace

void SqliteConnection::Open(const std::string& path, int busyTimeoutMs) {
    Close();
    KeepPrivate(path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before the close, which frees the handle it belongs to. The handle
        // is null when SQLite could not allocate one.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqliteError(rc, message);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Set only after success, so IsOpen stays false when opening throws.
    db_ = db;
}

void SqliteConnection::Close() {
    // Accepts null, so closing twice does nothing. With statements still unfinalised, SQLite puts
    // off freeing the connection until the last of them is finalised.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStatement SqliteConnection::Prepare(const std::string& sql) {
    if (!db_) throw SqliteError(SQLITE_MISUSE, "Database not open");
    return SqliteStatement(db_, sql);
}

int SqliteConnection::Execute(SqliteStatement& statement) {
    while (statement.Step()) {}
    // SQLite counts the rows of the latest insert, update or delete; a statement of another kind
    // leaves the earlier count in place.
    return sqlite3_changes(db_);
}

std::int64_t SqliteConnection::Scalar(SqliteStatement& statement) {
    if (!statement.Step()) throw SqliteError(SQLITE_ERROR, "no result row");
    return statement.ColumnIntAt(0);
}

bool SqliteConnection::TableExists(const std::string& name) {
    // count(*) yields a row even when nothing matches, so a missing table gives 0 and Scalar does
    // not throw.
    SqliteStatement statement = Prepare("select count(*) from sqlite_master where type='table' and name=?");
    statement.Bind(1, name);
    return Scalar(statement) > 0;
}
