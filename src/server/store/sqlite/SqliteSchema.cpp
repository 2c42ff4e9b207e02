// The game server's tables in SQLite, as the list of migrations that builds them.
#include "server/store/sqlite/SqliteSchema.h"

#include <vector>

namespace banko::server {
namespace {

// IF NOT EXISTS: a file made before the schema had versions keeps its tables (and is given its
// version before the list runs, see runSqliteMigrations).
constexpr std::string_view kGames =
    "CREATE TABLE IF NOT EXISTS games ("
    " game_no TEXT PRIMARY KEY, status TEXT NOT NULL, last_number TEXT NOT NULL,"
    " time_text TEXT NOT NULL, message TEXT NOT NULL, changed_at INTEGER NOT NULL) WITHOUT ROWID";
constexpr std::string_view kCalled =
    "CREATE TABLE IF NOT EXISTS called ("
    " game_no TEXT NOT NULL, seq INTEGER NOT NULL, number INTEGER NOT NULL, time_text TEXT NOT NULL,"
    " PRIMARY KEY (game_no, seq)) WITHOUT ROWID";
constexpr std::string_view kPlayers =
    "CREATE TABLE IF NOT EXISTS banko_info ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, game_no TEXT NOT NULL, info1 TEXT NOT NULL, info2 TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS banko_info_game ON banko_info(game_no, id)";
constexpr std::string_view kProbe = "CREATE TABLE IF NOT EXISTS store_probe (id INTEGER PRIMARY KEY, at INTEGER NOT NULL)";

constexpr std::string_view kGameRevisions = "ALTER TABLE games ADD COLUMN revision INTEGER NOT NULL DEFAULT 0";
constexpr std::string_view kStoreRevision =
    "CREATE TABLE store_revision (id INTEGER PRIMARY KEY CHECK (id = 1), revision INTEGER NOT NULL);"
    "INSERT INTO store_revision(id, revision) VALUES (1, 0)";

// A game is known by its hall and its number. The games and their called numbers are rebuilt
// with the hall in their primary keys; every game there is so far belongs to the default hall 0.
constexpr std::string_view kGamesByHall =
    "ALTER TABLE games RENAME TO games_before_halls;"
    "CREATE TABLE games ("
    " hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, status TEXT NOT NULL, last_number TEXT NOT NULL,"
    " time_text TEXT NOT NULL, message TEXT NOT NULL, changed_at INTEGER NOT NULL, revision INTEGER NOT NULL,"
    " PRIMARY KEY (hall_id, game_no)) WITHOUT ROWID;"
    "INSERT INTO games SELECT 0, game_no, status, last_number, time_text, message, changed_at, revision"
    " FROM games_before_halls;"
    "DROP TABLE games_before_halls";
constexpr std::string_view kCalledByHall =
    "ALTER TABLE called RENAME TO called_before_halls;"
    "CREATE TABLE called ("
    " hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, seq INTEGER NOT NULL, number INTEGER NOT NULL,"
    " time_text TEXT NOT NULL, PRIMARY KEY (hall_id, game_no, seq)) WITHOUT ROWID;"
    "INSERT INTO called SELECT 0, game_no, seq, number, time_text FROM called_before_halls;"
    "DROP TABLE called_before_halls";
constexpr std::string_view kPlayersByHall =
    "ALTER TABLE banko_info ADD COLUMN hall_id INTEGER NOT NULL DEFAULT 0;"
    "DROP INDEX banko_info_game;"
    "CREATE INDEX banko_info_game ON banko_info(hall_id, game_no, id)";

// The halls that share the server; halls_revision rises with every change of them, which is how a
// server learns of a change another process made. AUTOINCREMENT: a removed hall's number is never
// given again, so nothing left of it can be taken for a new hall's.
constexpr std::string_view kHalls =
    "CREATE TABLE halls ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, short_name TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
    " secret_hash TEXT NOT NULL UNIQUE, card_key TEXT NOT NULL, language TEXT NOT NULL);"
    "CREATE TABLE halls_revision (id INTEGER PRIMARY KEY CHECK (id = 1), revision INTEGER NOT NULL);"
    "INSERT INTO halls_revision(id, revision) VALUES (1, 0)";

// Every round of every game: from the game's first write or a new game ("00") to the next new game
// or its deletion. A game has at most one running round (ended_at NULL). round_counters keeps the
// number each game's newest round took, so that no number comes back after a purge.
constexpr std::string_view kRounds =
    "CREATE TABLE rounds ("
    " hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, round_no INTEGER NOT NULL, started_at INTEGER NOT NULL,"
    " ended_at INTEGER, end_kind TEXT NOT NULL, PRIMARY KEY (hall_id, game_no, round_no)) WITHOUT ROWID;"
    "CREATE UNIQUE INDEX rounds_running ON rounds(hall_id, game_no) WHERE ended_at IS NULL;"
    "CREATE INDEX rounds_ended ON rounds(ended_at) WHERE ended_at IS NOT NULL;"
    "CREATE TABLE round_counters ("
    " hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, last_round INTEGER NOT NULL,"
    " PRIMARY KEY (hall_id, game_no)) WITHOUT ROWID;"
    "CREATE TABLE round_numbers ("
    " hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, round_no INTEGER NOT NULL, seq INTEGER NOT NULL,"
    " number INTEGER NOT NULL, received_at INTEGER NOT NULL, caller_time TEXT NOT NULL,"
    " PRIMARY KEY (hall_id, game_no, round_no, seq)) WITHOUT ROWID;"
    "CREATE TABLE round_statuses ("
    " id INTEGER PRIMARY KEY, hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, round_no INTEGER NOT NULL,"
    " at INTEGER NOT NULL, status TEXT NOT NULL, message TEXT NOT NULL);"
    "CREATE INDEX round_statuses_round ON round_statuses(hall_id, game_no, round_no, id);"
    "CREATE TABLE round_claims ("
    " id INTEGER PRIMARY KEY, hall_id INTEGER NOT NULL, game_no TEXT NOT NULL, round_no INTEGER NOT NULL,"
    " at INTEGER NOT NULL, name TEXT NOT NULL, card TEXT NOT NULL, verdict TEXT NOT NULL);"
    "CREATE INDEX round_claims_round ON round_claims(hall_id, game_no, round_no, id)";
// The games there are become the running first rounds, with the numbers called so far. When
// each was called is not known: they take the time of the game's last change.
constexpr std::string_view kCurrentGamesAsRounds =
    "INSERT INTO rounds SELECT hall_id, game_no, 1, changed_at, NULL, 'running' FROM games;"
    "INSERT INTO round_counters SELECT hall_id, game_no, 1 FROM games;"
    "INSERT INTO round_numbers SELECT c.hall_id, c.game_no, 1, c.seq, c.number, g.changed_at, c.time_text"
    " FROM called c JOIN games g ON g.hall_id = c.hall_id AND g.game_no = c.game_no;"
    "INSERT INTO round_statuses(hall_id, game_no, round_no, at, status, message)"
    " SELECT hall_id, game_no, 1, changed_at, status, message FROM games";

const std::vector<Migration> kMigrations = {
    {1, "games, called numbers, players, probe", {kGames, kCalled, kPlayers, kProbe}},
    {2, "change numbers", {kGameRevisions, kStoreRevision}},
    {3, "games known by hall and number", {kGamesByHall, kCalledByHall, kPlayersByHall}},
    {4, "halls", {kHalls}},
    {5, "rounds", {kRounds, kCurrentGamesAsRounds}},
};

}  // namespace

std::span<const Migration> sqliteSchemaMigrations() { return kMigrations; }

}  // namespace banko::server
