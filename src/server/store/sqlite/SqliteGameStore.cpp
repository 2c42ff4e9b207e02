// The write side of the database: schema, settings and the commands that change records.
#include "server/store/sqlite/SqliteGameStore.h"

#include "server/game/Validation.h"

#include <sqlite3.h>

namespace banko::server {

struct GameStore::Statements {
    explicit Statements(SqliteConnection& c)
        : begin(c, "BEGIN IMMEDIATE"),
          commit(c, "COMMIT"),
          rollback(c, "ROLLBACK"),
          upsertWrite(c,
                      "INSERT INTO games(game_no, status, last_number, time_text, message, changed_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(game_no) DO UPDATE SET "
                      "status = excluded.status, last_number = excluded.last_number, "
                      "time_text = excluded.time_text, message = excluded.message, changed_at = excluded.changed_at"),
          upsertUpdate(c,
                       "INSERT INTO games(game_no, status, last_number, time_text, message, changed_at) "
                       "VALUES (?1, ?2, ?3, '', ?4, ?5) ON CONFLICT(game_no) DO UPDATE SET "
                       "status = excluded.status, last_number = excluded.last_number, "
                       "message = excluded.message, changed_at = excluded.changed_at"),
          appendCalled(c,
                       "INSERT INTO called(game_no, seq, number, time_text) "
                       "SELECT ?1, COALESCE(MAX(seq), 0) + 1, ?2, ?3 FROM called WHERE game_no = ?1"),
          clearCalled(c, "DELETE FROM called WHERE game_no = ?1"),
          deleteGame(c, "DELETE FROM games WHERE game_no = ?1"),
          deletePlayers(c, "DELETE FROM banko_info WHERE game_no = ?1"),
          addClaim(c,
                   "INSERT INTO banko_info(game_no, info1, info2) SELECT ?1, '!!BANKO!!', ?2 "
                   "WHERE EXISTS (SELECT 1 FROM games WHERE game_no = ?1)"),
          probe(c, "INSERT INTO store_probe(id, at) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET at = excluded.at") {}

    Statement begin, commit, rollback;
    Statement upsertWrite, upsertUpdate, appendCalled, clearCalled, deleteGame, deletePlayers, addClaim, probe;
};

namespace {

void configure(SqliteConnection& c, SyncMode sync) {
    Statement journal(c, "PRAGMA journal_mode = WAL");
    if (!journal.step() || journal.text(0) != "wal") throw SqliteError("the database cannot use WAL mode");
    journal.reset();
    c.exec(sync == SyncMode::full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    c.exec(
        "CREATE TABLE IF NOT EXISTS games ("
        " game_no TEXT PRIMARY KEY, status TEXT NOT NULL, last_number TEXT NOT NULL,"
        " time_text TEXT NOT NULL, message TEXT NOT NULL, changed_at INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS called ("
        " game_no TEXT NOT NULL, seq INTEGER NOT NULL, number INTEGER NOT NULL, time_text TEXT NOT NULL,"
        " PRIMARY KEY (game_no, seq)) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS banko_info ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, game_no TEXT NOT NULL, info1 TEXT NOT NULL, info2 TEXT NOT NULL);"
        "CREATE INDEX IF NOT EXISTS banko_info_game ON banko_info(game_no, id);"
        "CREATE TABLE IF NOT EXISTS store_probe (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);");
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

GameStore::GameStore(const std::string& path, SyncMode sync) : connection_(path, true) {
    configure(connection_, sync);
    statements_ = std::make_unique<Statements>(connection_);
}

GameStore::~GameStore() {
    statements_.reset();
    // Folds the WAL back into the main file so a clean stop leaves one file behind.
    sqlite3_wal_checkpoint_v2(connection_.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void GameStore::begin() { statements_->begin.run(); }
void GameStore::commit() { statements_->commit.run(); }

void GameStore::rollback() {
    if (!sqlite3_get_autocommit(connection_.handle())) statements_->rollback.run();
}

CommandResult GameStore::apply(const Command& command, std::int64_t nowMs) {
    Statements& s = *statements_;
    return std::visit(
        Overloaded{
            [&](const WriteGame& w) {
                s.upsertWrite.bind(1, w.gameNo).bind(2, w.status).bind(3, w.lastNumber).bind(4, w.timeText);
                s.upsertWrite.bind(5, w.message).bind(6, nowMs).run();
                if (w.lastNumber == "00") {
                    s.clearCalled.bind(1, w.gameNo).run();
                } else if (auto number = calledNumber(w.lastNumber)) {
                    s.appendCalled.bind(1, w.gameNo).bind(2, std::int64_t{*number}).bind(3, w.timeText).run();
                }
                return CommandResult::done;
            },
            [&](const UpdateGame& u) {
                s.upsertUpdate.bind(1, u.gameNo).bind(2, u.status).bind(3, u.lastNumber).bind(4, u.message);
                s.upsertUpdate.bind(5, nowMs).run();
                return CommandResult::done;
            },
            [&](const DeleteGame& d) {
                s.deleteGame.bind(1, d.gameNo).run();
                s.clearCalled.bind(1, d.gameNo).run();
                return CommandResult::done;
            },
            [&](const DeletePlayers& d) {
                s.deletePlayers.bind(1, d.gameNo).run();
                return CommandResult::done;
            },
            [&](const AddClaim& a) {
                s.addClaim.bind(1, a.gameNo).bind(2, a.name).run();
                return sqlite3_changes(connection_.handle()) > 0 ? CommandResult::done : CommandResult::noSuchGame;
            },
            [&](const ProbeStore&) {
                s.probe.bind(1, nowMs).run();
                return CommandResult::done;
            },
        },
        command);
}

}  // namespace banko::server
