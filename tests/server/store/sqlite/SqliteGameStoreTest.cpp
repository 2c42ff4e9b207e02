// What only the SQLite store has to show: its file survives a reopen, and older files are brought up to date.
#include "server/store/StoreKinds.h"

#include <sqlite3.h>

#include <filesystem>

namespace banko::server::test {
namespace {

// The tables as the server made them before games carried a revision.
constexpr const char* earlierSchema =
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE games (game_no TEXT PRIMARY KEY, status TEXT NOT NULL, last_number TEXT NOT NULL,"
    " time_text TEXT NOT NULL, message TEXT NOT NULL, changed_at INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE called (game_no TEXT NOT NULL, seq INTEGER NOT NULL, number INTEGER NOT NULL, time_text TEXT NOT NULL,"
    " PRIMARY KEY (game_no, seq)) WITHOUT ROWID;"
    "CREATE TABLE banko_info (id INTEGER PRIMARY KEY AUTOINCREMENT, game_no TEXT NOT NULL, info1 TEXT NOT NULL,"
    " info2 TEXT NOT NULL);"
    "CREATE INDEX banko_info_game ON banko_info(game_no, id);"
    "CREATE TABLE store_probe (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);"
    "INSERT INTO games VALUES ('123456', 'Spil', '42', '20:01:21', 'Hej', 1);"
    "INSERT INTO called VALUES ('123456', 1, 17, '20:01:05'), ('123456', 2, 42, '20:01:21');"
    "INSERT INTO banko_info(game_no, info1, info2) VALUES ('123456', '!!BANKO!!', 'Anna');";

// Builds the file by hand with earlierSchema before any store touches it, so the store's own open
// has to bring a games table without a revision column up to date.
TEST(SqliteGameStore, OpensAFileOfTheEarlierSchemaWithItsGames) {
    SqliteStores stores;
    stores.path = stores.dir.file("earlier.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(stores.path.c_str(), &db), SQLITE_OK);
    // On failure the message from SQLite is printed with the assertion.
    ASSERT_EQ(sqlite3_exec(db, earlierSchema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The hand-made file is closed before the store opens it.
    sqlite3_close(db);

    auto store = stores.reopen();
    ASSERT_NE(store, nullptr);
    auto kept = snapshotOf(*store, "123456");
    ASSERT_TRUE(kept.game.has_value());
    EXPECT_EQ(kept.game->called, (std::vector<int>{17, 42}));
    // A game carried over from a file without revisions starts at revision 0.
    EXPECT_EQ(kept.revision, 0);
    EXPECT_EQ(shoutsOf(*store, "123456").size(), 1u);
    // One write both raises the revision from 0 to 1 and appends 7 to the two numbers already
    // called.
    auto next = commitAll(*store, {WriteGame{key("123456"), "Spil", "7", "20:02:00", "Hej"}});
    EXPECT_EQ(next.revision, 1);
    EXPECT_EQ(snapshotOf(*store, "123456").game->called, (std::vector<int>{17, 42, 7}));
    // Drops the store so the next reopen works on the file already brought up to date.
    store.reset();
    EXPECT_NE(stores.reopen(), nullptr) << "opening an up-to-date file again changes nothing";
    // The revision 1 written above must still be read back after yet another reopen.
    EXPECT_EQ(snapshotOf(*stores.reopen(), "123456").revision, 1);
}

// The revision is kept in the file: event ids go on rising across a restart.
TEST(SqliteGameStore, TheRevisionSurvivesAReopen) {
    // Three writes and a delete of the same game give revisions 1, 2, 3 and 4.
    SqliteStores stores;
    auto store = stores.fresh();
    for (const char* n : {"1", "2", "3"}) commitAll(*store, {WriteGame{key("123456"), "Spil", n, "20:00:00", ""}});
    commitAll(*store, {DeleteGame{key("123456")}});
    store = stores.reopen();
    // The game was deleted, yet its snapshot still reports revision 4, so the reopened store
    // carries the revision and not only the games.
    EXPECT_EQ(snapshotOf(*store, "123456").revision, 4);
    // The first commit after the reopen continues at 5, not at 1.
    EXPECT_EQ(commitAll(*store, {UpdateGame{key("654321"), "Klar", "", ""}}).revision, 5);
}

TEST(SqliteGameStore, AFileThatCannotBeOpenedIsAnErrorValue) {
    SqliteStores stores;
    // A directory made at the file's path makes the open fail.
    std::filesystem::create_directories(stores.dir.file("folder.sqlite"));
    auto store = SqliteGameStore::open(stores.dir.file("folder.sqlite"), SyncMode::normal, stores.log);
    // The failure comes back as a result that is not ok, carrying a message.
    ASSERT_FALSE(store.ok());
    EXPECT_FALSE(store.status().message().empty());
}

}  // namespace
}  // namespace banko::server::test
