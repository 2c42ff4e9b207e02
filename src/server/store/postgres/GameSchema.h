// The game server's tables in PostgreSQL, as the list of migrations that builds them.
#pragma once

#include "server/store/postgres/MigrationRunner.h"

#include <span>

namespace banko::server::postgres {

// For runMigrations(). Version 1:
// - games (game_no, status, last_number, time_text, message, changed_at in ms, change_no),
//   called (game_no, seq, number, time_text: the called list in order, gone with its game),
//   banko_info (id, game_no, info1, info2: the players' claims), store_probe (id, at_ms);
// - deleted_games (game_no, change_no): the change number of each game's last deletion, which a
//   game without record reads as;
// - change_no_seq and stamp_changes(candidates): one store-wide change number per transaction.
//   Every statement that changes a game sets its games.change_no (or, deleting it, its
//   deleted_games.change_no) to 0; stamp_changes(), called last before COMMIT with the games
//   that may have changed, draws the next number once, puts it on each game marked 0, sends
//   NOTIFY banko_games 'NUMBER:GAME,GAME,...' (in parts of 500 games) and returns the number, or
//   NULL when nothing changed. One game's numbers rise in commit order on every node; numbers
//   of different games may commit out of order, and there are gaps.
// - claim_times (key, at_ms) and claim_allowed(key, max_claims, window_ms[, now_ms]): a sliding
//   window per key shared by every node; it counts the claim and answers true when the key has had
//   fewer than max_claims in the last window_ms, else false. now_ms defaults to the database's
//   clock, the one clock all nodes share. It prunes the key it looks at; prune the rest now and
//   then with DELETE FROM claim_times WHERE at_ms <= (a time one window ago).
// Version 2: a game is known by its hall and its number. games, called, deleted_games and banko_info
// gain hall_id (0 for the default hall, and for every game from before), which joins game_no in
// their keys; stamp_changes(candidate_halls, candidates) takes the games as two arrays of equal
// length and names each as HALL/GAME in the notice, in parts of 250 games.
// Version 3: halls (id, short_name, display_name, secret_hash, card_key ('' for none), language);
// every change of them sends NOTIFY banko_halls, on which each node reads them again.
// Version 4: the rounds of each game: rounds (hall_id, game_no, round_no, started_at, ended_at NULL
// while running, end_kind), round_counters (the last round number each game took), and each round's
// round_numbers, round_statuses and round_claims, gone with their round. The games there were
// became running first rounds.
std::span<const Migration> gameSchemaMigrations();

}  // namespace banko::server::postgres
