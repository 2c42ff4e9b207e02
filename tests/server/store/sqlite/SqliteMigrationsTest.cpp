// The SQLite schema's migrations: files of every earlier program are brought up to date without
// losing a game, and a run that cannot finish leaves the file as it was.
#include "server/store/StoreKinds.h"
#include "server/store/sqlite/Sqlite.h"
#include "server/store/sqlite/SqliteMigrations.h"
#include "server/store/sqlite/SqliteSchema.h"

#include <sqlite3.h>

namespace banko::server::test {
namespace {

// A file exactly as the server made it before its schema had versions: the tables of both
// migrations, user_version 0, a game at revision 7.
constexpr const char* unversionedSchema =
    "PRAGMA journal_mode = WAL;"
    "CREATE TABLE games (game_no TEXT PRIMARY KEY, status TEXT NOT NULL, last_number TEXT NOT NULL,"
    " time_text TEXT NOT NULL, message TEXT NOT NULL, changed_at INTEGER NOT NULL,"
    " revision INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
    "CREATE TABLE called (game_no TEXT NOT NULL, seq INTEGER NOT NULL, number INTEGER NOT NULL, time_text TEXT NOT NULL,"
    " PRIMARY KEY (game_no, seq)) WITHOUT ROWID;"
    "CREATE TABLE banko_info (id INTEGER PRIMARY KEY AUTOINCREMENT, game_no TEXT NOT NULL, info1 TEXT NOT NULL,"
    " info2 TEXT NOT NULL);"
    "CREATE INDEX banko_info_game ON banko_info(game_no, id);"
    "CREATE TABLE store_probe (id INTEGER PRIMARY KEY, at INTEGER NOT NULL);"
    "CREATE TABLE store_revision (id INTEGER PRIMARY KEY CHECK (id = 1), revision INTEGER NOT NULL);"
    "INSERT INTO store_revision VALUES (1, 7);"
    "INSERT INTO games VALUES ('123456', 'Spil', '42', '20:01:21', 'Hej', 1, 7);"
    "INSERT INTO called VALUES ('123456', 1, 17, '20:01:05'), ('123456', 2, 42, '20:01:21');"
    "INSERT INTO banko_info(game_no, info1, info2) VALUES ('123456', '!!BANKO!!', 'Anna');";

// raw and integer each open their own connection to path, so they see only what a store or a
// migration run has written to the file.
class SqliteMigrations : public ::testing::Test {
protected:
    // Runs sql on the test's file directly.
    void raw(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // On failure, SQLite's message is printed with the expectation.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::int64_t integer(const char* sql) {
        // A separate connection, so the check reads the file as committed.
        SqliteConnection c(path, false);
        Statement q(c, sql);
        // -1 when the statement returns no row, which keeps it apart from a count of 0.
        std::int64_t value = q.step() ? q.integer(0) : -1;
        q.reset();
        return value;
    }

    SqliteStores stores;
    std::string path = stores.dir.file("banko.sqlite");
};

// The file starts at revision 7 with user_version 0; it must keep the game, its called numbers,
// its shout and the revision, and end with user_version set.
TEST_F(SqliteMigrations, AnUnversionedFileKeepsItsGamesAndRevisionsAndIsGivenItsVersion) {
    raw(unversionedSchema);
    stores.path = path;
    auto store = stores.reopen();
    ASSERT_NE(store, nullptr);
    auto kept = snapshotOf(*store, "123456");
    ASSERT_TRUE(kept.game.has_value());
    EXPECT_EQ(kept.game->called, (std::vector<int>{17, 42}));
    EXPECT_EQ(kept.revision, 7);
    EXPECT_EQ(shoutsOf(*store, "123456").size(), 1u);
    // 7 plus one commit gives 8, so the revision carries on from the old file.
    EXPECT_EQ(commitAll(*store, {WriteGame{key("123456"), "Spil", "7", "20:02:00", "Hej"}}).revision, 8)
        << "event ids go on rising";
    store.reset();
    // Read after the store is released: the file ends marked with one version per migration in the
    // list.
    EXPECT_EQ(integer("PRAGMA user_version"), static_cast<std::int64_t>(sqliteSchemaMigrations().size()));
}

TEST_F(SqliteMigrations, AFreshFileGetsEveryMigrationAndAgainNothing) {
    SqliteConnection c(path, true);
    // On a fresh file the first run reports as many as there are migrations.
    auto first = runSqliteMigrations(c, sqliteSchemaMigrations());
    ASSERT_TRUE(first.ok()) << first.status().message();
    EXPECT_EQ(*first, static_cast<int>(sqliteSchemaMigrations().size()));
    // The second run starts from the version the first one wrote and must succeed.
    auto again = runSqliteMigrations(c, sqliteSchemaMigrations());
    ASSERT_TRUE(again.ok()) << again.status().message();
    EXPECT_EQ(integer("SELECT revision FROM store_revision"), 0);
    // A single row in store_revision shows that the second run did not repeat the migrations.
    EXPECT_EQ(integer("SELECT count(*) FROM store_revision"), 1) << "the second run applied nothing";
}

// Each case must fail, end with no transaction left open, and leave neither table b nor table c
// behind.
TEST_F(SqliteMigrations, RefusesAndLeavesTheFileAsItWas) {
    // Version 1 alone, applied once before the cases so every case starts from a file at version
    // 1.
    const std::vector<Migration> first{{1, "first", {"CREATE TABLE a (x INTEGER)"}}};
    struct Case {
        const char* what;
        std::vector<Migration> migrations;
    };
    // In the first case, step two of migration 2 creates table a again, which already exists, so b
    // from step one must be undone; the second skips version 2; the third is marked by an empty
    // list.
    const std::vector<Case> cases{
        {"a step fails", {first[0], {2, "broken", {"CREATE TABLE b (y INTEGER)", "CREATE TABLE a (x INTEGER)"}}}},
        {"versions with a gap", {first[0], {3, "third", {"CREATE TABLE c (z INTEGER)"}}}},
        {"an older list than the file's", {}},
    };
    {
        SqliteConnection c(path, true);
        // The block ends the connection before the cases open their own.
        ASSERT_TRUE(runSqliteMigrations(c, first).ok());
    }
    for (const Case& k : cases) {
        SqliteConnection c(path, true);
        if (k.migrations.empty()) {
            // Marks the file as version 9, newer than anything in first.
            c.exec("PRAGMA user_version = 9");
            ASSERT_TRUE(c.takeStatus().ok());
        }
        // The empty case runs first, the list with only version 1, against the file at version 9.
        auto result = runSqliteMigrations(c, k.migrations.empty() ? std::span<const Migration>(first) : k.migrations);
        EXPECT_FALSE(result.ok()) << k.what;
        EXPECT_FALSE(c.inTransaction()) << k.what;
        // Counts b and c on another connection, so a step kept by a failed run would show here.
        EXPECT_EQ(integer("SELECT count(*) FROM sqlite_master WHERE name IN ('b', 'c')"), 0) << k.what;
        // Puts the version back to 1 so the next case and the final check start from it.
        if (k.migrations.empty()) c.exec("PRAGMA user_version = 1");
    }
    // No case may have moved the file off version 1.
    EXPECT_EQ(integer("PRAGMA user_version"), 1);
}

}  // namespace
}  // namespace banko::server::test
