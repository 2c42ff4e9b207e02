// Brings an SQLite database's schema up to date, keyed on its user_version.
#pragma once

#include "server/store/Migration.h"
#include "server/store/StoreResult.h"

#include <span>

namespace banko::server {

class SqliteConnection;

// Applies the migrations the database lacks, all in one IMMEDIATE transaction, and records the
// newest as its user_version; a second process opening the same file at once waits, then finds
// nothing left to do. A file made before the schema had versions (user_version 0 with a games
// table) first gets the version its tables show: 2 with games.revision, else 1. Returns the
// version the database is at afterwards. Errors: the versions are not 1, 2, 3, ..., the database
// is newer than the list (a newer program migrated it), or a step failed; then nothing of this run
// is applied. REQUIRES: no transaction open on the connection.
Result<int> runSqliteMigrations(SqliteConnection& connection, std::span<const Migration> migrations);

}  // namespace banko::server
