#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite failure: its result code and message.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

// One prepared statement; finalised when it goes out of scope. Parameters are bound by
// 1-based index, columns read by name (a missing or NULL column gives the default).
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
    SqliteStatement& Bind(int index, const std::string& value);

    // Advances to the next row; false when the statement is done.
    bool Step();
    std::string ColumnText(const std::string& name, const std::string& fallback = "") const;
    std::int64_t ColumnInt(const std::string& name, std::int64_t fallback = 0) const;
    std::int64_t ColumnIntAt(int index) const;

private:
    int ColumnIndex(const std::string& name) const;
    [[noreturn]] void Fail(int code) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// One connection; closed when it goes out of scope. Opening creates the file when missing, with
// mode 0600 (an existing file of this user is tightened to it).
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Throws SqliteError when the file cannot be opened; the connection stays unopened.
    void Open(const std::string& path, int busyTimeoutMs);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

    // Throws "Database not open" when unopened.
    SqliteStatement Prepare(const std::string& sql);
    // Runs a statement that returns no rows; the number of rows it changed.
    int Execute(SqliteStatement& statement);
    // Runs a statement whose first row's first column is an integer.
    std::int64_t Scalar(SqliteStatement& statement);
    bool TableExists(const std::string& name);

private:
    sqlite3* db_ = nullptr;
};
