// Thin RAII wrappers over an SQLite connection and its prepared statements, with errors as values.
#pragma once

#include "server/store/StoreResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace banko::server {

// The connection keeps the first error any of its statements meets, and while it holds one
// every statement does nothing, so a sequence of statements can run without a check after
// each and be judged once at its end (then rolled back).
class SqliteConnection {
public:
    // Opens (or, when writable, creates) the file; an error to open is kept like any other.
    SqliteConnection(const std::string& path, bool writable);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool failed() const { return error_.has_value(); }
    // Success, or the error held, which is then forgotten.
    Status takeStatus();
    // Keeps SQLite's message for what failed, unless an earlier error is held.
    void fail(std::string_view what);

    // For fixed statements of the program only (schema, pragmas): never input.
    void exec(const char* sql);
    bool inTransaction() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::optional<std::string> error_;
};

// One prepared statement, reset after every use so it can be run again.
class Statement {
public:
    Statement(SqliteConnection& connection, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    // Steps once; true while a row is available, false at the end or on an error.
    bool step();
    // Runs a statement that returns no rows and resets it.
    void run();
    void reset();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    bool usable() const { return stmt_ && !connection_.failed(); }

    SqliteConnection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when a query leaves its scope.
class StatementUse {
public:
    explicit StatementUse(Statement& statement) : statement_(statement) {}
    ~StatementUse() { statement_.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &statement_; }

private:
    Statement& statement_;
};

}  // namespace banko::server
