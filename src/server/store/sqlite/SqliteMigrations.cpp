// Brings an SQLite database's schema up to date, keyed on its user_version.
#include "server/store/sqlite/SqliteMigrations.h"

#include "server/store/sqlite/Sqlite.h"

#include <string>

namespace banko::server {
namespace {

std::int64_t queryInteger(SqliteConnection& connection, const char* sql) {
    Statement query(connection, sql);
    std::int64_t value = query.step() ? query.integer(0) : 0;
    query.reset();
    return value;
}

// The version the tables of a file from before versions show.
int unversionedLevel(SqliteConnection& connection) {
    if (queryInteger(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'games'") == 0)
        return 0;
    return queryInteger(connection, "SELECT count(*) FROM pragma_table_info('games') WHERE name = 'revision'") > 0 ? 2
                                                                                                                     : 1;
}

// Ends the open transaction with nothing of it applied, and forgets any error held.
void rollBack(SqliteConnection& connection) {
    (void)connection.takeStatus();
    if (connection.inTransaction()) connection.exec("ROLLBACK");
    (void)connection.takeStatus();
}

Status rolledBack(SqliteConnection& connection, Status failure) {
    rollBack(connection);
    return failure;
}

}  // namespace

Result<int> runSqliteMigrations(SqliteConnection& connection, std::span<const Migration> migrations) {
    if (std::string gap = versionGap(migrations); !gap.empty()) return Status::failure(gap);
    const int newest = static_cast<int>(migrations.size());

    connection.exec("BEGIN IMMEDIATE");
    if (Status begun = connection.takeStatus(); !begun.ok()) return begun;
    const int recorded = static_cast<int>(queryInteger(connection, "PRAGMA user_version"));
    const int current = recorded == 0 ? unversionedLevel(connection) : recorded;
    if (Status read = connection.takeStatus(); !read.ok()) return rolledBack(connection, read);
    // An up-to-date file is left exactly as it is: not even its header is written.
    if (recorded == newest) {
        rollBack(connection);
        return newest;
    }
    if (current > newest)
        return rolledBack(connection, Status::failure("the database schema is at version " + std::to_string(current) +
                                                      ", newer than this program knows (" + std::to_string(newest) +
                                                      ")"));
    for (const Migration& migration : migrations.subspan(static_cast<std::size_t>(current))) {
        for (std::size_t step = 0; step < migration.steps.size(); ++step) {
            connection.exec(std::string(migration.steps[step]).c_str());
            if (Status done = connection.takeStatus(); !done.ok())
                return rolledBack(connection, Status::failure("migration " + std::to_string(migration.version) + " (" +
                                                              std::string(migration.purpose) + "), step " +
                                                              std::to_string(step + 1) + ": " + done.message()));
        }
    }
    // The version is a number of the program's own list, never input.
    connection.exec(("PRAGMA user_version = " + std::to_string(newest)).c_str());
    connection.exec("COMMIT");
    if (Status committed = connection.takeStatus(); !committed.ok()) return rolledBack(connection, committed);
    return newest;
}

}  // namespace banko::server
