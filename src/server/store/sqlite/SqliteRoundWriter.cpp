// The rounds' side of the SQLite store's writes: each round step as statements on the write connection.
#include "server/store/sqlite/SqliteRoundWriter.h"

#include "server/game/Overloaded.h"
#include "server/store/sqlite/Sqlite.h"

#include <sqlite3.h>

namespace banko::server {
namespace {

// ?1 hall, ?2 game number, ?3 the transaction's time, in every statement on one game's rounds
// (but the one that numbers a round, which needs no time).
#define RUNNING_ROUND_OF_GAME "SELECT 1 FROM rounds WHERE hall_id = ?1 AND game_no = ?2 AND ended_at IS NULL"
// ?1 the time, ?2 how many: the ended rounds a purge takes, oldest first.
#define ROUNDS_DUE                                                                                     \
    "(hall_id, game_no, round_no) IN (SELECT hall_id, game_no, round_no FROM rounds"                   \
    " WHERE ended_at IS NOT NULL AND ended_at < ?1 ORDER BY ended_at, hall_id, game_no, round_no LIMIT ?2)"

}  // namespace

struct SqliteRoundWriter::Statements {
    explicit Statements(SqliteConnection& c)
        : countRound(c,
                     "INSERT INTO round_counters(hall_id, game_no, last_round) SELECT ?1, ?2, 1"
                     " WHERE NOT EXISTS (" RUNNING_ROUND_OF_GAME ")"
                     " ON CONFLICT(hall_id, game_no) DO UPDATE SET last_round = last_round + 1"),
          // The caller's new game is a deletion and then "00": the deleted round, the game's last,
          // ended by a new game; an empty one runs again from now.
          resumeAfterDeletion(c,
                              "UPDATE rounds SET end_kind = CASE WHEN empty THEN 'running' ELSE 'new_game' END,"
                              " ended_at = CASE WHEN empty THEN NULL ELSE ended_at END,"
                              " started_at = CASE WHEN empty THEN ?3 ELSE started_at END"
                              " FROM (SELECT r.round_no AS last_no, NOT EXISTS (SELECT 1 FROM round_numbers n"
                              " WHERE n.hall_id = ?1 AND n.game_no = ?2 AND n.round_no = r.round_no) AND NOT EXISTS"
                              " (SELECT 1 FROM round_claims l WHERE l.hall_id = ?1 AND l.game_no = ?2"
                              " AND l.round_no = r.round_no) AS empty FROM rounds r WHERE r.hall_id = ?1"
                              " AND r.game_no = ?2 ORDER BY r.round_no DESC LIMIT 1)"
                              " WHERE hall_id = ?1 AND game_no = ?2 AND round_no = last_no AND end_kind = 'deleted'"),
          openRound(c,
                    "INSERT INTO rounds(hall_id, game_no, round_no, started_at, ended_at, end_kind)"
                    " SELECT ?1, ?2, last_round, ?3, NULL, 'running' FROM round_counters"
                    " WHERE hall_id = ?1 AND game_no = ?2 AND NOT EXISTS (" RUNNING_ROUND_OF_GAME ")"),
          cutRound(c,
                   "UPDATE rounds SET ended_at = ?3, end_kind = 'new_game'"
                   " WHERE hall_id = ?1 AND game_no = ?2 AND ended_at IS NULL AND EXISTS (SELECT 1 FROM round_numbers n"
                   " WHERE n.hall_id = ?1 AND n.game_no = ?2 AND n.round_no = rounds.round_no)"),
          endRound(c,
                   "UPDATE rounds SET ended_at = ?3, end_kind = 'deleted'"
                   " WHERE hall_id = ?1 AND game_no = ?2 AND ended_at IS NULL"),
          // ?4 the number, ?5 the caller's time text.
          archiveNumber(c,
                        "INSERT INTO round_numbers(hall_id, game_no, round_no, seq, number, received_at, caller_time)"
                        " SELECT r.hall_id, r.game_no, r.round_no, (SELECT COALESCE(MAX(n.seq), 0) + 1 FROM round_numbers n"
                        " WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no AND n.round_no = r.round_no), ?4, ?3, ?5"
                        " FROM rounds r WHERE r.hall_id = ?1 AND r.game_no = ?2 AND r.ended_at IS NULL"),
          // ?4 the status, ?5 the message: kept unless they are the round's last ones.
          archiveStatus(c,
                        "INSERT INTO round_statuses(hall_id, game_no, round_no, at, status, message)"
                        " SELECT r.hall_id, r.game_no, r.round_no, ?3, ?4, ?5"
                        " FROM rounds r WHERE r.hall_id = ?1 AND r.game_no = ?2 AND r.ended_at IS NULL"
                        " AND NOT EXISTS (SELECT 1 FROM round_statuses s WHERE s.id = (SELECT MAX(l.id) FROM round_statuses l"
                        " WHERE l.hall_id = r.hall_id AND l.game_no = r.game_no AND l.round_no = r.round_no)"
                        " AND s.status = ?4 AND s.message = ?5)"),
          // ?4 the name, ?5 the card, ?6 the verdict.
          archiveClaim(c,
                       "INSERT INTO round_claims(hall_id, game_no, round_no, at, name, card, verdict)"
                       " SELECT r.hall_id, r.game_no, r.round_no, ?3, ?4, ?5, ?6"
                       " FROM rounds r WHERE r.hall_id = ?1 AND r.game_no = ?2 AND r.ended_at IS NULL"),
          purgeNumbers(c, "DELETE FROM round_numbers WHERE " ROUNDS_DUE),
          purgeStatuses(c, "DELETE FROM round_statuses WHERE " ROUNDS_DUE),
          purgeClaims(c, "DELETE FROM round_claims WHERE " ROUNDS_DUE),
          purgeRounds(c, "DELETE FROM rounds WHERE " ROUNDS_DUE) {}

    Statement countRound, resumeAfterDeletion, openRound, cutRound, endRound, archiveNumber, archiveStatus, archiveClaim;
    Statement purgeNumbers, purgeStatuses, purgeClaims, purgeRounds;
};

SqliteRoundWriter::SqliteRoundWriter(SqliteConnection& connection)
    : connection_(connection), statements_(std::make_unique<Statements>(connection)) {}

SqliteRoundWriter::~SqliteRoundWriter() = default;

void SqliteRoundWriter::carryOut(const RoundStep& step, std::int64_t nowMs) {
    Statements& s = *statements_;
    // The statement with the game and the time bound, the rest to bind.
    auto onGame = [nowMs](Statement& statement, const GameKey& game) -> Statement& {
        return statement.bind(1, game.hall).bind(2, game.gameNo).bind(3, nowMs);
    };
    std::visit(Overloaded{
                   [&](const ResumeAfterDeletion& r) { onGame(s.resumeAfterDeletion, r.game).run(); },
                   [&](const OpenRound& o) {
                       s.countRound.bind(1, o.game.hall).bind(2, o.game.gameNo).run();
                       onGame(s.openRound, o.game).run();
                   },
                   [&](const CutRound& c) { onGame(s.cutRound, c.game).run(); },
                   [&](const EndRound& e) { onGame(s.endRound, e.game).run(); },
                   [&](const ArchiveNumber& a) {
                       onGame(s.archiveNumber, a.game).bind(4, std::int64_t{a.number}).bind(5, a.callerTime).run();
                   },
                   [&](const ArchiveStatus& a) {
                       onGame(s.archiveStatus, a.game).bind(4, a.status).bind(5, a.message).run();
                   },
                   [&](const ArchiveClaim& a) {
                       onGame(s.archiveClaim, a.game).bind(4, a.name).bind(5, a.card).bind(6, a.verdict).run();
                   },
               },
               step);
}

std::int64_t SqliteRoundWriter::purge(const DropEndedRounds& drop) {
    Statements& s = *statements_;
    // The same rounds each time: the statements before the last change none of them.
    for (Statement* part : {&s.purgeNumbers, &s.purgeStatuses, &s.purgeClaims, &s.purgeRounds})
        part->bind(1, drop.endedBeforeMs).bind(2, drop.atMost).run();
    return sqlite3_changes(connection_.handle());
}

}  // namespace banko::server
