// The read side of the SQLite store: a pool of read-only connections shared by the I/O threads.
#include "server/store/sqlite/SqliteReader.h"

#include "server/store/sqlite/Sqlite.h"

#include <cstdint>

namespace banko::server {

// One pooled read connection with every statement it runs, prepared once when the connection opens
// so that each query only binds and steps. The game, called and players statements take ?1 as the
// game number and ?2 as the hall; the round statements take them the other way round, ?1 hall and
// ?2 game number.
struct SqliteReader::Connection {
    explicit Connection(const std::string& path)
        : db(path, false),
          begin(db, "BEGIN"),
          end(db, "COMMIT"),
          game(db, "SELECT status, last_number, time_text, message, revision FROM games WHERE hall_id = ?2 AND game_no = ?1"),
          called(db, "SELECT number FROM called WHERE hall_id = ?2 AND game_no = ?1 ORDER BY seq"),
          revision(db, "SELECT revision FROM store_revision WHERE id = 1"),
          players(db, "SELECT id, game_no, info1, info2 FROM banko_info WHERE hall_id = ?2 AND game_no = ?1 ORDER BY id"),
          // ?3 below which round, ?4 how many.
          rounds(db,
                 "SELECT r.round_no, r.started_at, r.ended_at, r.end_kind,"
                 " (SELECT count(*) FROM round_numbers n"
                 "  WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no AND n.round_no = r.round_no),"
                 " (SELECT n.number FROM round_numbers n"
                 "  WHERE n.hall_id = r.hall_id AND n.game_no = r.game_no AND n.round_no = r.round_no ORDER BY n.seq DESC LIMIT 1)"
                 " FROM rounds r WHERE r.hall_id = ?1 AND r.game_no = ?2 AND r.round_no < ?3 ORDER BY r.round_no DESC LIMIT ?4"),
          // ?3 the round, in each.
          round(db, "SELECT started_at, ended_at, end_kind FROM rounds WHERE hall_id = ?1 AND game_no = ?2 AND round_no = ?3"),
          roundNumbers(db,
                       "SELECT seq, number, received_at, caller_time FROM round_numbers"
                       " WHERE hall_id = ?1 AND game_no = ?2 AND round_no = ?3 ORDER BY seq"),
          roundStatuses(db,
                        "SELECT at, status, message FROM round_statuses"
                        " WHERE hall_id = ?1 AND game_no = ?2 AND round_no = ?3 ORDER BY id"),
          roundClaims(db,
                      "SELECT at, name, card, verdict FROM round_claims"
                      " WHERE hall_id = ?1 AND game_no = ?2 AND round_no = ?3 ORDER BY id") {}

    // Declared before the statements, so it is built before they are prepared on it and destroyed
    // after they are.
    SqliteConnection db;
    Statement begin, end, game, called, revision, players;
    Statement rounds, round, roundNumbers, roundStatuses, roundClaims;
};

// Borrows a connection for one query and hands it back; a connection that failed is
// dropped rather than reused in an unknown state.
class SqliteReader::Lease {
public:
    // Takes the most recently returned idle connection; when none is idle, a new one is opened
    // outside the lock so other threads are not held while the file opens. The pool therefore
    // grows to as many connections as leases ever held at once.
    explicit Lease(SqliteReader& reader) : reader_(reader) {
        {
            std::lock_guard lock(reader_.mutex_);
            if (!reader_.idle_.empty()) {
                connection_ = std::move(reader_.idle_.back());
                reader_.idle_.pop_back();
            }
        }
        if (!connection_) connection_ = std::make_unique<Connection>(reader_.path_);
    }
    // healthy_ is only true after finish() found no error and no open transaction, so a lease that
    // never called finish() or failed destroys its connection here instead of returning it.
    ~Lease() {
        if (!healthy_) return;
        std::lock_guard lock(reader_.mutex_);
        reader_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection* operator->() { return connection_.get(); }
    // The query's outcome; only a connection that finished cleanly goes back to the pool.
    Status finish() {
        Status status = connection_->db.takeStatus();
        // A BEGIN whose COMMIT did not run leaves the connection inside a transaction, and such a
        // connection would see stale data on its next use.
        healthy_ = status.ok() && !connection_->db.inTransaction();
        return status;
    }

private:
    SqliteReader& reader_;
    std::unique_ptr<Connection> connection_;
    bool healthy_ = false;
};

// The pool starts empty; connections are opened on demand by Lease.
SqliteReader::SqliteReader(std::string path) : path_(std::move(path)) {}
SqliteReader::~SqliteReader() = default;

Result<GameSnapshot> SqliteReader::game(const GameKey& key) {
    Lease c(*this);
    // One read transaction, so the record, its called list and the revision belong together.
    c->begin.run();
    GameSnapshot snapshot;
    {
        StatementUse q(c->game);
        // Bound in this statement's order: ?1 is the game number, ?2 the hall.
        q->bind(1, key.gameNo).bind(2, key.hall);
        if (q->step()) {
            snapshot.game.emplace();
            snapshot.game->gameNo = key.gameNo;
            snapshot.game->status = q->text(0);
            snapshot.game->lastNumber = q->text(1);
            snapshot.game->timeText = q->text(2);
            snapshot.game->message = q->text(3);
            snapshot.revision = q->integer(4);
        }
    }
    // With no game row, the store-wide revision is read instead, so a missing game still comes
    // back with a revision and an empty game.
    if (snapshot.game) {
        StatementUse q(c->called);
        q->bind(1, key.gameNo).bind(2, key.hall);
        while (q->step()) snapshot.game->called.push_back(static_cast<int>(q->integer(0)));
    } else {
        StatementUse q(c->revision);
        if (q->step()) snapshot.revision = q->integer(0);
    }
    c->end.run();
    // Any error from the steps above is held by the connection and reported here, after COMMIT has
    // been attempted.
    if (Status status = c.finish(); !status.ok()) return status;
    return snapshot;
}

// A single statement, so no explicit transaction is opened.
Result<std::vector<PlayerRecord>> SqliteReader::players(const GameKey& key) {
    Lease c(*this);
    std::vector<PlayerRecord> out;
    {
        StatementUse q(c->players);
        q->bind(1, key.gameNo).bind(2, key.hall);
        while (q->step()) out.push_back({q->integer(0), q->text(1), q->text(2), q->text(3)});
    }
    if (Status status = c.finish(); !status.ok()) return status;
    return out;
}

Result<RoundPage> SqliteReader::rounds(const GameKey& key, std::optional<std::int64_t> before) {
    Lease c(*this);
    RoundPage page;
    {
        StatementUse q(c->rounds);
        // One more than a page, which tells whether there is a next one.
        q->bind(1, key.hall).bind(2, key.gameNo).bind(3, before.value_or(INT64_MAX));
        q->bind(4, static_cast<std::int64_t>(kRoundsPerPage + 1));
        while (q->step()) {
            // Reaching a row after a full page means another page exists. With page size P and
            // rounds 1 to P+5, the first call returns P+5 down to 6 and sets before to 6; the next
            // call reads only rounds below 6, gets five rows and leaves before empty.
            if (page.rounds.size() == kRoundsPerPage) {
                page.before = page.rounds.back().round;
                break;
            }
            RoundSummary& r = page.rounds.emplace_back();
            r.round = q->integer(0);
            r.startedAtMs = q->integer(1);
            // A NULL ended_at marks the running round, which keeps endedAtMs unset.
            if (!q->isNull(2)) r.endedAtMs = q->integer(2);
            r.end = roundEndFromText(q->text(3));
            r.count = q->integer(4);
            // The last-number subquery is NULL for a round with no numbers yet.
            if (!q->isNull(5)) r.lastNumber = static_cast<int>(q->integer(5));
        }
    }
    if (Status status = c.finish(); !status.ok()) return status;
    return page;
}

Result<std::optional<RoundRecord>> SqliteReader::round(const GameKey& key, std::int64_t n) {
    Lease c(*this);
    // One read transaction, so that a running round's parts belong together.
    c->begin.run();
    std::optional<RoundRecord> round;
    // Binds hall, game number and round number in the order the round statements expect, then
    // hands the statement back for stepping.
    auto query = [&](Statement& statement) -> Statement& {
        return statement.bind(1, key.hall).bind(2, key.gameNo).bind(3, n);
    };
    {
        StatementUse q(c->round);
        if (query(c->round).step()) {
            round.emplace();
            round->round = n;
            round->startedAtMs = q->integer(0);
            if (!q->isNull(1)) round->endedAtMs = q->integer(1);
            round->end = roundEndFromText(q->text(2));
        }
    }
    // The numbers, statuses and claims are only read for a round that exists, all within the same
    // read transaction as its row.
    if (round) {
        {
            StatementUse q(c->roundNumbers);
            // The for-initialiser binds the statement once; the condition then steps through its
            // rows.
            for (query(c->roundNumbers); q->step();)
                round->numbers.push_back({q->integer(0), static_cast<int>(q->integer(1)), q->integer(2), q->text(3)});
        }
        {
            StatementUse q(c->roundStatuses);
            for (query(c->roundStatuses); q->step();) round->statuses.push_back({q->integer(0), q->text(1), q->text(2)});
        }
        {
            StatementUse q(c->roundClaims);
            for (query(c->roundClaims); q->step();)
                round->claims.push_back({q->integer(0), q->text(1), q->text(2), q->text(3)});
        }
    }
    c->end.run();
    if (Status status = c.finish(); !status.ok()) return status;
    return round;
}

}  // namespace banko::server
