// The statements on the games' rounds, each prepared once per connection.
#pragma once

#include "server/store/postgres/PgStatement.h"

namespace banko::server::postgres::statements {

// $1 hall, $2 game number, $3 the transaction's time, in every statement on one game's rounds. They
// run after the effect's own statement, which holds the game's row locked, so one game's round
// steps never interleave between nodes.

inline constexpr PgStatement kOpenRound{
    "banko_open_round",
    "WITH numbered AS (INSERT INTO round_counters(hall_id, game_no, last_round) SELECT $1, $2, 1"
    "  WHERE NOT EXISTS (SELECT 1 FROM rounds WHERE hall_id = $1 AND game_no = $2 AND ended_at IS NULL)"
    "  ON CONFLICT (hall_id, game_no) DO UPDATE SET last_round = round_counters.last_round + 1 RETURNING last_round)"
    " INSERT INTO rounds(hall_id, game_no, round_no, started_at, ended_at, end_kind)"
    " SELECT $1, $2, last_round, $3, NULL, 'running' FROM numbered",
    3};

// The caller's new game is a deletion and then "00": the deleted round, the game's last, ended by a
// new game; an empty one runs again from now.
inline constexpr PgStatement kResumeAfterDeletion{
    "banko_resume_after_deletion",
    "WITH last AS (SELECT r.round_no, NOT EXISTS (SELECT 1 FROM round_numbers n WHERE n.hall_id = $1"
    "  AND n.game_no = $2 AND n.round_no = r.round_no) AND NOT EXISTS (SELECT 1 FROM round_claims c"
    "  WHERE c.hall_id = $1 AND c.game_no = $2 AND c.round_no = r.round_no) AS empty"
    "  FROM rounds r WHERE r.hall_id = $1 AND r.game_no = $2 ORDER BY r.round_no DESC LIMIT 1)"
    " UPDATE rounds SET end_kind = CASE WHEN last.empty THEN 'running' ELSE 'new_game' END,"
    " ended_at = CASE WHEN last.empty THEN NULL ELSE rounds.ended_at END,"
    " started_at = CASE WHEN last.empty THEN $3 ELSE rounds.started_at END"
    " FROM last WHERE rounds.hall_id = $1 AND rounds.game_no = $2 AND rounds.round_no = last.round_no"
    " AND rounds.end_kind = 'deleted'",
    3};

inline constexpr PgStatement kCutRound{
    "banko_cut_round",
    "UPDATE rounds SET ended_at = $3, end_kind = 'new_game'"
    " WHERE hall_id = $1 AND game_no = $2 AND ended_at IS NULL AND EXISTS (SELECT 1 FROM round_numbers n"
    " WHERE n.hall_id = $1 AND n.game_no = $2 AND n.round_no = rounds.round_no)",
    3};

inline constexpr PgStatement kEndRound{
    "banko_end_round",
    "UPDATE rounds SET ended_at = $3, end_kind = 'deleted' WHERE hall_id = $1 AND game_no = $2 AND ended_at IS NULL", 3};

// $4 the number, $5 the caller's time text.
inline constexpr PgStatement kArchiveNumber{
    "banko_archive_number",
    "INSERT INTO round_numbers(hall_id, game_no, round_no, seq, number, received_at, caller_time)"
    " SELECT r.hall_id, r.game_no, r.round_no, (SELECT COALESCE(max(n.seq), 0) + 1 FROM round_numbers n"
    " WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no AND n.round_no = r.round_no), $4, $3, $5"
    " FROM rounds r WHERE r.hall_id = $1 AND r.game_no = $2 AND r.ended_at IS NULL",
    5};

// $4 the status, $5 the message: kept unless they are the round's last ones.
inline constexpr PgStatement kArchiveStatus{
    "banko_archive_status",
    "INSERT INTO round_statuses(hall_id, game_no, round_no, at_ms, status, message)"
    " SELECT r.hall_id, r.game_no, r.round_no, $3, $4, $5"
    " FROM rounds r WHERE r.hall_id = $1 AND r.game_no = $2 AND r.ended_at IS NULL"
    " AND NOT EXISTS (SELECT 1 FROM round_statuses s WHERE s.id = (SELECT max(l.id) FROM round_statuses l"
    " WHERE l.hall_id = r.hall_id AND l.game_no = r.game_no AND l.round_no = r.round_no)"
    " AND s.status = $4 AND s.message = $5)",
    5};

// $4 the name, $5 the card, $6 the verdict. Only a shout that was stored, which needs the game's record.
inline constexpr PgStatement kArchiveClaim{
    "banko_archive_claim",
    "INSERT INTO round_claims(hall_id, game_no, round_no, at_ms, name, card, verdict)"
    " SELECT r.hall_id, r.game_no, r.round_no, $3, $4, $5, $6"
    " FROM rounds r WHERE r.hall_id = $1 AND r.game_no = $2 AND r.ended_at IS NULL"
    " AND EXISTS (SELECT 1 FROM games g WHERE g.hall_id = $1 AND g.game_no = $2)",
    6};

// $1 the time, $2 how many: the oldest ended rounds that ended before the time go, their parts with
// them. SKIP LOCKED: two nodes purging at once take different rounds instead of waiting.
inline constexpr PgStatement kPurgeRounds{
    "banko_purge_rounds",
    "DELETE FROM rounds WHERE (hall_id, game_no, round_no) IN (SELECT hall_id, game_no, round_no FROM rounds"
    " WHERE ended_at IS NOT NULL AND ended_at < $1 ORDER BY ended_at LIMIT $2 FOR UPDATE SKIP LOCKED)",
    2};

// $3 below which round, $4 how many.
inline constexpr PgStatement kReadRounds{
    "banko_read_rounds",
    "SELECT r.round_no, r.started_at, r.ended_at, r.end_kind,"
    " (SELECT count(*) FROM round_numbers n WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no"
    "  AND n.round_no = r.round_no),"
    " (SELECT n.number FROM round_numbers n WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no"
    "  AND n.round_no = r.round_no ORDER BY n.seq DESC LIMIT 1)"
    " FROM rounds r WHERE r.hall_id = $1 AND r.game_no = $2 AND r.round_no < $3 ORDER BY r.round_no DESC LIMIT $4",
    4};

// $3 the round, in each of the four; they run in one read-only snapshot.
inline constexpr PgStatement kBeginSnapshot{"banko_begin_snapshot", "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", 0};
inline constexpr PgStatement kEndSnapshot{"banko_end_snapshot", "COMMIT", 0};
inline constexpr PgStatement kReadRound{
    "banko_read_round",
    "SELECT started_at, ended_at, end_kind FROM rounds WHERE hall_id = $1 AND game_no = $2 AND round_no = $3", 3};
inline constexpr PgStatement kReadRoundNumbers{
    "banko_read_round_numbers",
    "SELECT seq, number, received_at, caller_time FROM round_numbers"
    " WHERE hall_id = $1 AND game_no = $2 AND round_no = $3 ORDER BY seq",
    3};
inline constexpr PgStatement kReadRoundStatuses{
    "banko_read_round_statuses",
    "SELECT at_ms, status, message FROM round_statuses WHERE hall_id = $1 AND game_no = $2 AND round_no = $3 ORDER BY id",
    3};
inline constexpr PgStatement kReadRoundClaims{
    "banko_read_round_claims",
    "SELECT at_ms, name, card, verdict FROM round_claims WHERE hall_id = $1 AND game_no = $2 AND round_no = $3 ORDER BY id",
    3};

}  // namespace banko::server::postgres::statements
