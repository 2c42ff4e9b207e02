// Thin RAII wrappers over an SQLite connection and its prepared statements, with errors as values.
#include "server/store/sqlite/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace banko::server {

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time
// must use it; a read-only open never creates the file.
SqliteConnection::SqliteConnection(const std::string& path, bool writable) {
    int flags = SQLITE_OPEN_NOMUTEX | (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    // SQLite usually hands back a handle even when the open fails, and fail() reads its message;
    // with no handle the message is "out of memory". The destructor closes either case.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        fail("cannot open database " + path);
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Readers and the writer share the file; a short wait beats an error on a checkpoint.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() { sqlite3_close_v2(db_); }

// std::exchange hands back the message and empties error_ in one step, so calling this twice gives
// the error and then success.
Status SqliteConnection::takeStatus() {
    if (!error_) return Status::success();
    return Status::failure(*std::exchange(error_, std::nullopt));
}

void SqliteConnection::fail(std::string_view what) {
    if (error_) return;
    error_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
}

// Does nothing while an error is held. Its own failure sets error_ straight from SQLite's message
// and then frees that message, bypassing fail()'s prefix.
void SqliteConnection::exec(const char* sql) {
    if (failed()) return;
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
    }
}

bool SqliteConnection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

Statement::Statement(SqliteConnection& connection, const char* sql) : connection_(connection) {
    if (connection_.failed()) return;
    // If preparing fails, stmt_ stays null, so usable() is false and every later bind and step
    // does nothing.
    if (sqlite3_prepare_v3(connection_.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        connection_.fail("prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string need not outlive the call.
Statement& Statement::bind(int index, std::string_view text) {
    if (usable() && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        connection_.fail("bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (usable() && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) connection_.fail("bind");
    return *this;
}

// An error ends a caller's while (step()) loop as if the rows had run out, but it is held on the
// connection and comes out at takeStatus().
bool Statement::step() {
    if (!usable()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) connection_.fail("step");
    return false;
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

// Clearing the bindings too means a later use cannot pick up a value bound for an earlier one.
void Statement::reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// The byte count keeps a value with an embedded zero byte whole; SQL NULL reads as an empty
// string.
std::string Statement::text(int column) const {
    auto data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string{};
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace banko::server
