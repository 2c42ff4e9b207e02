// Brings a database's schema up to date, safely when several nodes start at once.
#pragma once

#include "server/store/Migration.h"
#include "server/store/postgres/PgConnection.h"
#include "server/store/postgres/PgError.h"

#include <span>

namespace banko::server::postgres {

// The advisory lock every runner holds for its transaction (the two-key form, which cannot meet
// a one-key lock): pg_advisory_xact_lock(kMigrationLockClass, kMigrationLockId).
inline constexpr int kMigrationLockClass = 0x42414e4b;  // "BANK"
inline constexpr int kMigrationLockId = 1;

// Applies the migrations the database lacks (the table banko_schema_version records each version
// applied), all in one transaction under the advisory lock, so that of several runners at once the
// first applies each step and the others wait and then find nothing left to do. Returns the
// version the database is at afterwards. Errors: kind schema when the versions are not 1, 2, 3, ...
// or the database already has a version this list lacks (a newer program migrated it); else the
// failing step's error, with nothing of this run applied.
// REQUIRES: the connection is not in a transaction.
PgExpected<int> runMigrations(PgConnection& connection, std::span<const Migration> migrations);

}  // namespace banko::server::postgres
