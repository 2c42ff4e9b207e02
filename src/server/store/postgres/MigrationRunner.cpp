// Brings a database's schema up to date, safely when several nodes start at once.
#include "server/store/postgres/MigrationRunner.h"

#include "server/store/postgres/PgTransaction.h"

#include <string>

namespace banko::server::postgres {

namespace {

// The casts give the two text parameters the integer types of the two-key form, whose lock is
// released by the transaction's own COMMIT or ROLLBACK.
constexpr PgStatement kTakeLock{"banko_migration_lock", "SELECT pg_advisory_xact_lock($1::integer, $2::integer)", 2};
// Runs only once the lock is held, so of two runners on a new database the second waits and then
// meets the table already there; IF NOT EXISTS then skips quietly.
constexpr std::string_view kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS banko_schema_version ("
    " version integer PRIMARY KEY, purpose text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())";
// COALESCE turns an empty table into version 0, so a new database starts at the list's first
// migration.
constexpr PgStatement kReadVersion{"banko_schema_version_read", "SELECT COALESCE(max(version), 0) FROM banko_schema_version",
                                   0};
constexpr PgStatement kRecordVersion{"banko_schema_version_record",
                                     "INSERT INTO banko_schema_version(version, purpose) VALUES ($1, $2)", 2};

PgError schemaError(std::string message) { return {PgErrorKind::schema, "", std::move(message)}; }

// The step index counts from zero and is reported from one: the third step of migration 4, "x",
// reads "migration 4 (x), step 3: ...". The error's kind and SQLSTATE stay as they were.
PgError inStep(const Migration& migration, std::size_t step, PgError error) {
    error.message = "migration " + std::to_string(migration.version) + " (" + std::string(migration.purpose) +
                    "), step " + std::to_string(step + 1) + ": " + error.message;
    return error;
}

}  // namespace

PgExpected<int> runMigrations(PgConnection& connection, std::span<const Migration> migrations) {
    // Checked before the database is touched; once the versions are 1 to n, n is the list's size
    // and the applied version counts the entries to skip.
    if (std::string gap = versionGap(migrations); !gap.empty()) return schemaError(std::move(gap));
    const int newest = static_cast<int>(migrations.size());

    auto transaction = PgTransaction::begin(connection);
    if (!transaction) return transaction.error();
    // Held until COMMIT or ROLLBACK; a runner that dies lets go with its connection.
    if (auto locked = connection.run(kTakeLock, {kMigrationLockClass, kMigrationLockId}); !locked) return locked.error();
    if (auto created = connection.execute(kCreateVersionTable); !created) return created.error();
    auto read = connection.run(kReadVersion);
    if (!read) return read.error();
    const int current = static_cast<int>(read->integer(0, 0).value_or(0));
    if (current > newest)
        return schemaError("the database schema is at version " + std::to_string(current) +
                           ", newer than this program knows (" + std::to_string(newest) + ")");

    // Version v sits at index v - 1, so with current 2 of 5 the loop applies 3, 4 and 5; when
    // current equals newest the span is empty and only the commit remains.
    for (const Migration& migration : migrations.subspan(static_cast<std::size_t>(current))) {
        for (std::size_t step = 0; step < migration.steps.size(); ++step) {
            if (auto done = connection.execute(migration.steps[step]); !done)
                return inStep(migration, step, done.error());
        }
        // Each version is recorded inside the same transaction as its steps, so a later failure
        // undoes the record along with the steps.
        if (auto recorded = connection.run(kRecordVersion, {migration.version, migration.purpose}); !recorded)
            return recorded.error();
    }

    CommitResult committed = transaction->commit();
    // Any outcome other than committed returns the commit's error instead of the version.
    if (committed.outcome != CommitOutcome::committed) return *committed.error;
    return newest;
}

}  // namespace banko::server::postgres
