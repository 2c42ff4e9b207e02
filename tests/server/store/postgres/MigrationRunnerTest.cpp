// The migration runner against a real cluster: each step once, in order, all or nothing, and safe
// when several nodes start at once.
#include "TestQueries.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/MigrationRunner.h"
#include "server/support/PostgresEnvironment.h"

#include <gtest/gtest.h>
#include <thread>

namespace banko::server::postgres {
namespace {

class MigrationRunnerTest : public test::PostgresTest {
protected:
    // The versions recorded, in order, as "1,2,".
    std::string versions(PgConnection& c) {
        auto r = c.execute(
            "SELECT COALESCE(string_agg(version::text || ',', '' ORDER BY version), '') FROM banko_schema_version");
        return r ? std::string(r->text(0, 0)) : "(no version table: " + r.error().message + ")";
    }
    bool tableExists(PgConnection& c, const std::string& table) {
        static constexpr PgStatement kExists{"test_table_exists", "SELECT to_regclass($1) IS NOT NULL", 1};
        auto r = c.run(kExists, {table});
        return r && r->boolean(0, 0) == true;
    }
};

// Steps that fail when run twice, so a repeated step shows.
const std::vector<Migration> kTwo = {
    {1, "first", {"CREATE TABLE a (x integer)", "INSERT INTO a VALUES (1)"}},
    {2, "second", {"CREATE TABLE b (y integer)"}},
};

TEST_F(MigrationRunnerTest, AppliesWhatIsMissingOnce) {
    PgConnection c = connect();
    auto first = runMigrations(c, std::span(kTwo).first(1));
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(*first, 1);
    EXPECT_FALSE(tableExists(c, "b"));

    auto second = runMigrations(c, kTwo);
    ASSERT_TRUE(second.ok()) << second.error().message;
    EXPECT_EQ(*second, 2);
    auto again = runMigrations(c, kTwo);
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(*again, 2);

    EXPECT_EQ(versions(c), "1,2,");
    EXPECT_TRUE(tableExists(c, "b"));
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM a"), 1);
}

TEST_F(MigrationRunnerTest, RefusesAndLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        std::vector<Migration> migrations;
        PgErrorKind kind;
    };
    const Case cases[] = {
        {"a step fails",
         {kTwo[0], kTwo[1], {3, "broken", {"CREATE TABLE c (z integer)", "CREATE TABLE a (x integer)"}}},
         PgErrorKind::statement},
        {"versions with a gap", {kTwo[0], {3, "third", {"CREATE TABLE c (z integer)"}}}, PgErrorKind::schema},
        {"versions out of order", {kTwo[1], kTwo[0]}, PgErrorKind::schema},
    };
    for (const Case& c : cases) {
        PgConnection connection = connect();
        auto result = runMigrations(connection, c.migrations);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error().kind, c.kind) << c.what << ": " << result.error().message;
        EXPECT_FALSE(connection.inTransaction()) << c.what;
        for (const char* table : {"a", "b", "c", "banko_schema_version"})
            EXPECT_FALSE(tableExists(connection, table)) << c.what << ": " << table;
    }
    PgConnection connection = connect();
    auto result = runMigrations(connection, std::span(kTwo).first(1));
    EXPECT_TRUE(result.ok());
}

TEST_F(MigrationRunnerTest, RefusesADatabaseThatANewerProgramMigrated) {
    PgConnection c = connect();
    ASSERT_TRUE(runMigrations(c, kTwo).ok());
    auto older = runMigrations(c, std::span(kTwo).first(1));
    ASSERT_FALSE(older.ok());
    EXPECT_EQ(older.error().kind, PgErrorKind::schema) << older.error().message;
    EXPECT_EQ(versions(c), "1,2,");
}

TEST_F(MigrationRunnerTest, NodesStartingAtOnceEndWithOneSchema) {
    // A lock holder stands in for a node half-way through: the runners must queue behind it.
    static constexpr PgStatement kHoldLock{"test_hold_migration_lock",
                                           "SELECT pg_advisory_xact_lock($1::integer, $2::integer)", 2};
    PgConnection holder = connect();
    PgConnection observer = connect();
    ASSERT_TRUE(holder.execute("BEGIN").ok());
    ASSERT_TRUE(holder.run(kHoldLock, {kMigrationLockClass, kMigrationLockId}).ok());

    constexpr int kNodes = 3;
    std::vector<std::optional<PgExpected<int>>> results(kNodes);
    std::vector<std::thread> nodes;
    for (int i = 0; i < kNodes; ++i) {
        nodes.emplace_back([this, &results, i] {
            auto c = PgConnection::open(database().socketUrl());
            if (!c) {
                results[i].emplace(c.error());
                return;
            }
            results[i].emplace(runMigrations(*c, gameSchemaMigrations()));
        });
    }
    const bool allQueued = test::waitForLockWaiters(observer, kNodes);
    EXPECT_TRUE(allQueued) << "the runners did not wait for the migration lock";
    ASSERT_TRUE(holder.execute("COMMIT").ok());
    for (std::thread& node : nodes) node.join();

    for (int i = 0; i < kNodes; ++i) {
        ASSERT_TRUE(results[i].has_value());
        ASSERT_TRUE(results[i]->ok()) << "node " << i << ": " << results[i]->error().message;
        EXPECT_EQ(**results[i], static_cast<int>(gameSchemaMigrations().size()));
    }
    PgConnection c = connect();
    std::string everyVersion;
    for (const Migration& migration : gameSchemaMigrations()) everyVersion += std::to_string(migration.version) + ",";
    EXPECT_EQ(versions(c), everyVersion) << "each applied once";
    for (const char* table : {"games", "called", "banko_info", "store_probe", "deleted_games", "claim_times"})
        EXPECT_TRUE(tableExists(c, table)) << table;
}

}  // namespace
}  // namespace banko::server::postgres
