// A database from before the rounds, on both stores: its current game becomes a running first round
// with the numbers called so far, and goes on from there.
#include "server/store/StoreKinds.h"
#include "server/store/postgres/MigrationRunner.h"
#include "server/store/sqlite/Sqlite.h"
#include "server/store/sqlite/SqliteMigrations.h"
#include "server/store/sqlite/SqliteSchema.h"

#include <functional>

namespace banko::server::test {
namespace {

// The game as the last program kept it: two numbers called, changed last at 5000.
constexpr const char* kCurrentGame =
    "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, {revision})"
    " VALUES (0, '123456', 'Spil', '42', '20:01:21', 'Hej', 5000, 7);"
    "INSERT INTO called(hall_id, game_no, seq, number, time_text)"
    " VALUES (0, '123456', 1, 17, '20:01:05'), (0, '123456', 2, 42, '20:01:21')";

// Puts the store's own revision column in place of the 10-character "{revision}" in kCurrentGame:
// "revision" for SQLite, "change_no" for Postgres.
std::string currentGame(const std::string& revisionColumn) {
    std::string sql = kCurrentGame;
    sql.replace(sql.find("{revision}"), 10, revisionColumn);
    return sql;
}

// Opens the store, which migrates; then checks what became of the game and that it goes on.
void expectTheGameKeptAsARunningRound(GameStore& store) {
    // Without a before, the first page comes newest first: one running round, numbered 1, starting
    // at the game's changed_at of 5000, with 2 numbers and 42 last.
    auto page = store.rounds(key("123456"), std::nullopt);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page->rounds, (std::vector<RoundSummary>{{1, 5000, std::nullopt, RoundEnd::running, 2, 42}}));
    auto round = store.round(key("123456"), 1);
    ASSERT_TRUE(round.ok() && round->has_value());
    // Both kept numbers carry the game's 5000 as their time, next to their own time texts.
    EXPECT_EQ((*round)->numbers, (std::vector<RoundNumber>{{1, 17, 5000, "20:01:05"}, {2, 42, 5000, "20:01:21"}}));
    EXPECT_EQ((*round)->statuses, (std::vector<RoundStatus>{{5000, "Spil", "Hej"}}));
    EXPECT_EQ(snapshotOf(store, "123456").game->called, (std::vector<int>{17, 42})) << "the game itself is as it was";

    // In one commit, 7 is drawn into the kept round and then "00" starts a new game; because the
    // round holds numbers, this cuts it. Round 1 then ends by a new game with 3 numbers, and round
    // 2 runs and comes first on the page.
    commitAll(store, {WriteGame{key("123456"), "Spil", "7", "20:02:00", "Hej"},
                      WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
    auto after = store.rounds(key("123456"), std::nullopt);
    ASSERT_TRUE(after.ok());
    ASSERT_EQ(after->rounds.size(), 2u);
    EXPECT_EQ(after->rounds[0].round, 2);
    EXPECT_EQ(after->rounds[1].end, RoundEnd::newGame);
    EXPECT_EQ(after->rounds[1].count, 3) << "the next draw went into the kept round";
}

TEST(RoundMigration, SqliteKeepsTheCurrentGame) {
    SqliteStores stores;
    stores.path = stores.dir.file("before-rounds.sqlite");
    {
        SqliteConnection c(stores.path, true);
        auto before = sqliteSchemaMigrations();
        // Runs every migration but the last, so the file has the schema the inserts below are
        // written for.
        ASSERT_TRUE(runSqliteMigrations(c, before.first(before.size() - 1)).ok());
        c.exec(currentGame("revision").c_str());
        ASSERT_TRUE(c.takeStatus().ok());
    }
    // Opens the same file again, and the opening runs the migration that was left out.
    auto store = stores.reopen();
    ASSERT_NE(store, nullptr);
    expectTheGameKeptAsARunningRound(*store);
}

TEST(RoundMigration, PostgresKeepsTheCurrentGame) {
    TestDatabase database(PostgresEnvironment::cluster());
    {
        auto c = postgres::PgConnection::open(database.socketUrl());
        ASSERT_TRUE(c.ok()) << c.error().message;
        auto before = postgres::gameSchemaMigrations();
        // As for SQLite: every migration but the last, on a fresh database.
        auto migrated = postgres::runMigrations(*c, before.first(before.size() - 1));
        ASSERT_TRUE(migrated.ok()) << migrated.error().message;
        auto inserted = c->execute(currentGame("change_no"));
        ASSERT_TRUE(inserted.ok()) << inserted.error().message;
    }
    RecordingLog log;
    // Opening the store runs the remaining migration.
    auto store = postgres::PostgresGameStore::open(database.socketUrl(), log);
    ASSERT_TRUE(store.ok()) << store.status().message();
    expectTheGameKeptAsARunningRound(**store);
}

}  // namespace
}  // namespace banko::server::test
