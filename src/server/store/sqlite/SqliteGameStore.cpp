// The game store on SQLite: WAL mode, one write connection and a pool of read connections.
#include "server/store/sqlite/SqliteGameStore.h"

#include "server/game/GameRules.h"
#include "server/game/Overloaded.h"
#include "server/store/sqlite/Sqlite.h"
#include "server/store/sqlite/SqliteMigrations.h"
#include "server/store/sqlite/SqliteReader.h"
#include "server/store/sqlite/SqliteRoundWriter.h"
#include "server/store/sqlite/SqliteSchema.h"

#include <sqlite3.h>

#include <algorithm>

namespace banko::server {

// Every write the store makes is prepared once on the write connection, after the migrations, and
// reused by every transaction. A failure to prepare is held on the connection and reported by
// open().
struct SqliteGameStore::Statements {
    explicit Statements(SqliteConnection& c)
        : begin(c, "BEGIN IMMEDIATE"),
          commit(c, "COMMIT"),
          rollback(c, "ROLLBACK"),
          revision(c, "SELECT revision FROM store_revision WHERE id = 1"),
          setRevision(c, "UPDATE store_revision SET revision = ?1 WHERE id = 1"),
          upsertWrite(c,
                      "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, revision) "
                      "VALUES (?8, ?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(hall_id, game_no) DO UPDATE SET "
                      "status = excluded.status, last_number = excluded.last_number, "
                      "time_text = excluded.time_text, message = excluded.message, changed_at = excluded.changed_at, "
                      "revision = excluded.revision"),
          // An amendment that changes nothing leaves the row, and its revision, alone.
          upsertUpdate(c,
                       "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, revision) "
                       "VALUES (?7, ?1, ?2, ?3, '', ?4, ?5, ?6) ON CONFLICT(hall_id, game_no) DO UPDATE SET "
                       "status = excluded.status, last_number = excluded.last_number, "
                       "message = excluded.message, changed_at = excluded.changed_at, revision = excluded.revision "
                       "WHERE status IS NOT excluded.status OR last_number IS NOT excluded.last_number "
                       "OR message IS NOT excluded.message"),
          appendCalled(c,
                       "INSERT INTO called(hall_id, game_no, seq, number, time_text) "
                       "SELECT ?4, ?1, COALESCE(MAX(seq), 0) + 1, ?2, ?3 FROM called WHERE hall_id = ?4 AND game_no = ?1"),
          clearCalled(c, "DELETE FROM called WHERE hall_id = ?2 AND game_no = ?1"),
          called(c, "SELECT number FROM called WHERE hall_id = ?2 AND game_no = ?1 ORDER BY seq"),
          deleteGame(c, "DELETE FROM games WHERE hall_id = ?2 AND game_no = ?1"),
          deletePlayers(c, "DELETE FROM banko_info WHERE hall_id = ?2 AND game_no = ?1"),
          addClaim(c,
                   "INSERT INTO banko_info(hall_id, game_no, info1, info2) SELECT ?4, ?1, ?2, ?3 "
                   "WHERE EXISTS (SELECT 1 FROM games WHERE hall_id = ?4 AND game_no = ?1)"),
          // All but the game's newest ?2 records.
          trimClaims(c,
                     "DELETE FROM banko_info WHERE hall_id = ?3 AND game_no = ?1 AND id <= "
                     "(SELECT id FROM banko_info WHERE hall_id = ?3 AND game_no = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)"),
          probe(c, "INSERT INTO store_probe(id, at) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET at = excluded.at") {}

    Statement begin, commit, rollback, revision, setRevision;
    Statement upsertWrite, upsertUpdate, appendCalled, clearCalled, called, deleteGame, deletePlayers, addClaim,
        trimClaims, probe;
};

namespace {

// The connection's settings, then the schema brought up to date in one transaction, so that a
// second process opening the same file at once waits instead of breaking it.
Status prepareSchema(SqliteConnection& c, SyncMode sync) {
    {
        Statement journal(c, "PRAGMA journal_mode = WAL");
        if (journal.step() && journal.text(0) != "wal") c.fail("the database cannot use WAL mode");
        journal.reset();
    }
    c.exec(sync == SyncMode::full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    if (Status settings = c.takeStatus(); !settings.ok()) return settings;
    auto migrated = runSqliteMigrations(c, sqliteSchemaMigrations());
    return migrated.ok() ? Status::success() : migrated.status();
}

}  // namespace

// Only opens; an open error stays held on the connection. Every step of prepareSchema then does
// nothing, and its first takeStatus returns that error.
SqliteGameStore::SqliteGameStore(const std::string& path, Log& log)
    : connection_(std::make_unique<SqliteConnection>(path, true)),
      reader_(std::make_unique<SqliteReader>(path)),
      log_(log) {}

Result<std::unique_ptr<SqliteGameStore>> SqliteGameStore::open(const std::string& path, SyncMode sync, Log& log) {
    // Built with new because the constructor is private.
    std::unique_ptr<SqliteGameStore> store(new SqliteGameStore(path, log));
    if (Status schema = prepareSchema(*store->connection_, sync); !schema.ok()) return schema;
    // The statements are prepared only after the migrations because they name the tables the
    // migrations create. Any failure to prepare them is taken just below.
    store->statements_ = std::make_unique<Statements>(*store->connection_);
    store->rounds_ = std::make_unique<SqliteRoundWriter>(*store->connection_);
    if (Status status = store->connection_->takeStatus(); !status.ok()) return status;
    return store;
}

// A store whose open failed has no statements, so there is nothing to roll back or fold in. The
// statement owners are released before the checkpoint, which finalizes their prepared statements.
SqliteGameStore::~SqliteGameStore() {
    if (!statements_) return;
    rollback();
    rounds_.reset();
    statements_.reset();
    // Folds the WAL back into the main file so a clean stop leaves one file behind.
    sqlite3_wal_checkpoint_v2(connection_->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

Status SqliteGameStore::begin(std::int64_t nowMs) {
    // A transaction left open by a fault elsewhere must not block every write after it.
    if (connection_->inTransaction()) rollback();
    (void)connection_->takeStatus();
    nowMs_ = nowMs;
    outcomes_.clear();
    changed_.clear();
    Statements& s = *statements_;
    // BEGIN IMMEDIATE takes the write lock at once, so another writer waits here on the busy
    // timeout instead of failing halfway through the batch.
    s.begin.run();
    {
        StatementUse q(s.revision);
        // A missing revision row counts as revision 0.
        revision_ = q->step() ? q->integer(0) : 0;
    }
    return connection_->takeStatus();
}

void SqliteGameStore::markChanged(const GameKey& game) {
    // Each game appears once, in the order it was first changed.
    if (std::find(changed_.begin(), changed_.end(), game) == changed_.end()) changed_.push_back(game);
}

Status SqliteGameStore::apply(const Command& command) {
    Statements& s = *statements_;
    sqlite3* db = connection_->handle();
    // Every write in one batch stamps the same next revision. Starting from revision 41, each
    // changed row gets 42, and commit() writes 42 to store_revision.
    const Revision next = revision_ + 1;
    const Effect effect = effectOf(command);
    std::optional<ClaimVerdict> verdict;
    std::optional<ClaimEntry> storedShout;
    std::int64_t purged = 0;
    const bool touched = std::visit(
        Overloaded{
            [&](const SetRecord& w) {
                s.upsertWrite.bind(1, w.game.gameNo).bind(2, w.status).bind(3, w.lastNumber).bind(4, w.timeText);
                s.upsertWrite.bind(5, w.message).bind(6, nowMs_).bind(7, next).bind(8, w.game.hall).run();
                // appendCalled numbers the new entry MAX(seq) + 1, so seqs 1 to 5 give 6. A game
                // with no numbers yet gets 1 through COALESCE.
                std::visit(Overloaded{
                               [](const KeepCalled&) {},
                               [&](const ClearCalled&) { s.clearCalled.bind(1, w.game.gameNo).bind(2, w.game.hall).run(); },
                               [&](const AppendCalled& a) {
                                   s.appendCalled.bind(1, w.game.gameNo).bind(2, std::int64_t{a.number});
                                   s.appendCalled.bind(3, w.timeText).bind(4, w.game.hall).run();
                               },
                           },
                           w.called);
                return true;
            },
            [&](const AmendRecord& u) {
                s.upsertUpdate.bind(1, u.game.gameNo).bind(2, u.status).bind(3, u.lastNumber).bind(4, u.message);
                s.upsertUpdate.bind(5, nowMs_).bind(6, next).bind(7, u.game.hall).run();
                // The update's WHERE skips a row that would not change, so the change count is 0
                // and the amendment counts as not touched. A new row counts 1.
                return sqlite3_changes(db) > 0;
            },
            [&](const RemoveGame& d) {
                s.deleteGame.bind(1, d.game.gameNo).bind(2, d.game.hall).run();
                // Read before clearCalled runs, because that statement's change count would
                // replace this one.
                bool hadRecord = sqlite3_changes(db) > 0;
                s.clearCalled.bind(1, d.game.gameNo).bind(2, d.game.hall).run();
                return hadRecord;
            },
            [&](const RemovePlayers& d) {
                s.deletePlayers.bind(1, d.game.gameNo).bind(2, d.game.hall).run();
                return true;
            },
            [&](const RecordClaim& claim) {
                // The called numbers as this transaction sees them, the writes before it included.
                std::vector<int> called;
                // The called list is read only when the claim needs it, inside this transaction,
                // so it sees numbers appended earlier in the same batch.
                if (claim.needsCalled) {
                    StatementUse q(s.called);
                    q->bind(1, claim.claim.game.gameNo).bind(2, claim.claim.game.hall);
                    while (q->step()) called.push_back(static_cast<int>(q->integer(0)));
                }
                ClaimEntry entry = claimEntry(claim, called);
                const GameKey& game = claim.claim.game;
                s.addClaim.bind(1, game.gameNo).bind(2, entry.info1).bind(3, entry.info2).bind(4, game.hall).run();
                // addClaim inserts nothing when the game has no record. The shout is then not
                // stored, gets no verdict, and starts no round steps.
                if (sqlite3_changes(db) == 0) return false;
                // The OFFSET picks the id just past the newest kPlayerRecordsKept, and everything
                // up to it goes. Keeping 3 of ids 1 to 5, OFFSET 3 finds id 2, so ids 1 and 2 are
                // deleted. With too few records the subquery is NULL and nothing goes.
                s.trimClaims.bind(1, game.gameNo).bind(2, static_cast<std::int64_t>(kPlayerRecordsKept)).bind(3, game.hall).run();
                verdict = entry.verdict;
                storedShout = std::move(entry);
                return true;
            },
            [&](const TouchProbe&) {
                s.probe.bind(1, nowMs_).run();
                return true;
            },
            [&](const DropEndedRounds& d) {
                purged = rounds_->purge(d);
                return true;
            },
        },
        effect);
    // Round steps follow only an effect that changed something, and a stored shout passes its
    // entry on to them.
    if (touched)
        for (const RoundStep& step : roundStepsOf(effect, storedShout)) rounds_->carryOut(step, nowMs_);
    const StepOutcome outcome = outcomeOf(effect, touched);
    if (outcome.changedGame) markChanged(*gameChangedBy(effect));
    // A verdict is reported only for a command whose result is done.
    outcomes_.push_back(
        {outcome.result, outcome.result == CommandResult::done ? std::move(verdict) : std::nullopt, purged});
    return connection_->takeStatus();
}

Result<CommittedBatch> SqliteGameStore::commit() {
    Statements& s = *statements_;
    // The revision moves only when a game changed. A batch of probes or purges alone leaves the
    // revision as it was.
    const Revision revision = changed_.empty() ? revision_ : revision_ + 1;
    if (!changed_.empty()) s.setRevision.bind(1, revision).run();
    s.commit.run();
    if (Status status = connection_->takeStatus(); !status.ok()) return status;
    // The outcomes and changed games are moved out, leaving the members empty until the next
    // begin() clears them anyway.
    return CommittedBatch{std::move(outcomes_), std::move(changed_), revision};
}

void SqliteGameStore::rollback() {
    (void)connection_->takeStatus();
    if (!connection_->inTransaction()) return;
    statements_->rollback.run();
    if (Status status = connection_->takeStatus(); !status.ok())
        log_.error("banko-server: rollback failed: " + status.message());
}

// Reads are passed to reader_, which is built from the same path, not to the write connection.
Result<GameSnapshot> SqliteGameStore::game(const GameKey& key) { return reader_->game(key); }

Result<std::vector<PlayerRecord>> SqliteGameStore::players(const GameKey& key) { return reader_->players(key); }

Result<RoundPage> SqliteGameStore::rounds(const GameKey& key, std::optional<std::int64_t> before) {
    return reader_->rounds(key, before);
}

Result<std::optional<RoundRecord>> SqliteGameStore::round(const GameKey& key, std::int64_t n) {
    return reader_->round(key, n);
}

}  // namespace banko::server
