// The game store's statements on the game schema, each prepared once per connection.
#pragma once

#include "server/store/postgres/PgStatement.h"

namespace banko::server::postgres::statements {

// Every statement that changes a game sets its change number to 0; stamp_changes() numbers it
// just before COMMIT (see GameSchema.h).

inline constexpr PgStatement kBegin{"banko_begin", "BEGIN", 0};

inline constexpr PgStatement kWriteGame{
    "banko_write_game",
    "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, change_no)"
    " VALUES ($7, $1, $2, $3, $4, $5, $6, 0) ON CONFLICT (hall_id, game_no) DO UPDATE SET"
    " status = excluded.status, last_number = excluded.last_number, time_text = excluded.time_text,"
    " message = excluded.message, changed_at = excluded.changed_at, change_no = 0",
    7};

// An amendment that changes nothing leaves the row, and its change number, alone (no row counts).
inline constexpr PgStatement kUpdateGame{
    "banko_update_game",
    "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, change_no)"
    " VALUES ($6, $1, $2, $3, '', $4, $5, 0) ON CONFLICT (hall_id, game_no) DO UPDATE SET"
    " status = excluded.status, last_number = excluded.last_number, message = excluded.message,"
    " changed_at = excluded.changed_at, change_no = 0"
    " WHERE (games.status, games.last_number, games.message)"
    " IS DISTINCT FROM (excluded.status, excluded.last_number, excluded.message)",
    6};

inline constexpr PgStatement kAppendCalled{
    "banko_append_called",
    "INSERT INTO called(hall_id, game_no, seq, number, time_text)"
    " SELECT $4, $1, COALESCE(max(seq), 0) + 1, $2, $3 FROM called WHERE hall_id = $4 AND game_no = $1",
    4};

inline constexpr PgStatement kClearCalled{"banko_clear_called", "DELETE FROM called WHERE hall_id = $2 AND game_no = $1", 2};

// The called list goes with the game (ON DELETE CASCADE); a row counts when there was a game.
inline constexpr PgStatement kDeleteGame{
    "banko_delete_game",
    "WITH gone AS (DELETE FROM games WHERE hall_id = $2 AND game_no = $1 RETURNING hall_id, game_no)"
    " INSERT INTO deleted_games(hall_id, game_no, change_no) SELECT hall_id, game_no, 0 FROM gone"
    " ON CONFLICT (hall_id, game_no) DO UPDATE SET change_no = 0",
    2};

inline constexpr PgStatement kDeletePlayers{"banko_delete_players",
                                             "DELETE FROM banko_info WHERE hall_id = $2 AND game_no = $1", 2};

// A row counts when the game has a record.
inline constexpr PgStatement kAddClaim{
    "banko_add_claim",
    "INSERT INTO banko_info(hall_id, game_no, info1, info2) SELECT $4, $1, $2, $3"
    " WHERE EXISTS (SELECT 1 FROM games WHERE hall_id = $4 AND game_no = $1)",
    4};

// All but the game's newest $2 records.
inline constexpr PgStatement kTrimClaims{
    "banko_trim_claims",
    "DELETE FROM banko_info WHERE hall_id = $3 AND game_no = $1 AND id <="
    " (SELECT id FROM banko_info WHERE hall_id = $3 AND game_no = $1 ORDER BY id DESC LIMIT 1 OFFSET $2)",
    3};

// The called numbers a claim on a card is judged on, as this transaction sees them. The game's row
// stays locked until the claim commits, so no node's write to the game comes in between; no row
// when the game has no record.
inline constexpr PgStatement kCalledForClaim{
    "banko_called_for_claim",
    "SELECT (SELECT string_agg(c.number::text, ',' ORDER BY c.seq) FROM called c"
    " WHERE c.hall_id = g.hall_id AND c.game_no = g.game_no)"
    " FROM games g WHERE g.hall_id = $2 AND g.game_no = $1 FOR SHARE",
    2};

inline constexpr PgStatement kProbe{
    "banko_probe",
    "INSERT INTO store_probe(id, at_ms) VALUES (1, $1) ON CONFLICT (id) DO UPDATE SET at_ms = excluded.at_ms", 1};

// The games that may have changed: $1 their halls, $2 their numbers, as arrays of equal length.
inline constexpr PgStatement kStampChanges{"banko_stamp_changes", "SELECT stamp_changes($1::bigint[], $2::text[])", 2};

// Taken last, so that a transaction whose COMMIT goes unanswered can be looked up afterwards;
// NULL for one that wrote nothing.
inline constexpr PgStatement kTransactionId{
    "banko_transaction_id", "SELECT pg_current_xact_id_if_assigned()::text", 0};

// One statement, so one snapshot: the record, its called list and the change number belong
// together. A game without record reads as of its last deletion (NULL when it never had one).
inline constexpr PgStatement kReadGame{
    "banko_read_game",
    "SELECT g.status, g.last_number, g.time_text, g.message, g.change_no,"
    " (SELECT string_agg(c.number::text, ',' ORDER BY c.seq) FROM called c WHERE c.hall_id = $2 AND c.game_no = $1),"
    " (SELECT d.change_no FROM deleted_games d WHERE d.hall_id = $2 AND d.game_no = $1)"
    " FROM (VALUES (1)) one LEFT JOIN games g ON g.hall_id = $2 AND g.game_no = $1",
    2};

inline constexpr PgStatement kReadPlayers{
    "banko_read_players",
    "SELECT id, game_no, info1, info2 FROM banko_info WHERE hall_id = $2 AND game_no = $1 ORDER BY id", 2};

}  // namespace banko::server::postgres::statements
