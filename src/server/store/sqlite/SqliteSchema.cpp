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

const std::vector<Migration> kMigrations = {
    {1, "games, called numbers, players, probe", {kGames, kCalled, kPlayers, kProbe}},
    {2, "change numbers", {kGameRevisions, kStoreRevision}},
};

}  // namespace

std::span<const Migration> sqliteSchemaMigrations() { return kMigrations; }

}  // namespace banko::server
