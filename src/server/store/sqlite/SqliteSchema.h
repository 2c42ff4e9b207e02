// The game server's tables in SQLite, as the list of migrations that builds them.
#pragma once

#include "server/store/Migration.h"

#include <span>

namespace banko::server {

// For runSqliteMigrations(). Version 1: games (game_no, status, last_number, time_text, message,
// changed_at in ms), called (game_no, seq, number, time_text: the called list in order),
// banko_info (id, game_no, info1, info2: the players' shouts), store_probe (id, at).
// Version 2: games.revision and store_revision (the store's one change number, which every commit
// that changes games takes the next of and puts on them).
std::span<const Migration> sqliteSchemaMigrations();

}  // namespace banko::server
