// The stores every storage test runs against, and small helpers to drive them.
#pragma once

#include "server/ServerProcess.h"
#include "server/store/GameStore.h"
#include "server/support/MemoryGameStore.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/PostgresGameStore.h"
#include "server/store/sqlite/SqliteGameStore.h"
#include "server/support/GameKeys.h"
#include "server/support/PostgresEnvironment.h"
#include "server/support/TestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace banko::server::test {

// Each kind makes empty stores of its own; a store on disk can be opened again.
struct SqliteStores {
    TempDir dir;
    int made = 0;
    std::string path;
    RecordingLog log;

    std::unique_ptr<GameStore> fresh() {
        path = dir.file("store" + std::to_string(++made) + ".sqlite");
        return reopen();
    }
    // The last fresh store's file, opened anew.
    std::unique_ptr<GameStore> reopen() {
        auto store = SqliteGameStore::open(path, SyncMode::normal, log);
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.status().message());
        return store.ok() ? std::move(*store) : nullptr;
    }
};

struct MemoryStores {
    std::unique_ptr<GameStore> fresh() { return std::make_unique<MemoryGameStore>(); }
};

// Empties every table and restarts every sequence the schema's migrations make, so that a database
// is as a fresh one, whatever a later migration adds.
inline std::string emptyingStatements(std::span<const Migration> migrations) {
    std::string sql = "TRUNCATE ";
    const auto tables = createdNames(migrations, "TABLE");
    for (std::size_t i = 0; i < tables.size(); ++i) sql += (i ? ", " : "") + tables[i];
    sql += " RESTART IDENTITY";
    for (const auto& sequence : createdNames(migrations, "SEQUENCE")) sql += "; ALTER SEQUENCE " + sequence + " RESTART";
    return sql;
}

// On the test binary's private cluster (its PostgresEnvironment). At most two of the stores made
// are in use at once (a store and the reference it is compared with): two databases take turns,
// each emptied when it comes round again, which is far quicker than a database per store.
struct PostgresStores {
    std::array<std::optional<TestDatabase>, 2> databases;
    std::size_t made = 0;
    RecordingLog log;

    std::unique_ptr<GameStore> fresh() {
        auto& database = databases[made++ % databases.size()];
        if (!database) {
            database.emplace(PostgresEnvironment::cluster());
        } else {
            auto connection = postgres::PgConnection::open(database->socketUrl());
            EXPECT_TRUE(connection.ok());
            if (connection) {
                auto emptied = connection->execute(emptyingStatements(postgres::gameSchemaMigrations()));
                EXPECT_TRUE(emptied.ok()) << emptied.error().message;
            }
        }
        auto store = postgres::PostgresGameStore::open(database->socketUrl(), log);
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.status().message());
        return store.ok() ? std::move(*store) : nullptr;
    }
};

using StoreKinds = ::testing::Types<SqliteStores, MemoryStores, PostgresStores>;

// Commits commands in one transaction; a failure fails the test.
inline CommittedBatch commitAll(GameStore& store, const std::vector<Command>& commands) {
    Status status = store.begin(1000);
    for (const auto& command : commands)
        if (status.ok()) status = store.apply(command);
    if (!status.ok()) {
        ADD_FAILURE() << status.message();
        store.rollback();
        return {};
    }
    auto committed = store.commit();
    if (!committed.ok()) {
        ADD_FAILURE() << committed.status().message();
        store.rollback();
        return {};
    }
    return *committed;
}

// The results of a batch's commands, without their verdicts.
inline std::vector<CommandResult> resultsOf(const CommittedBatch& batch) {
    std::vector<CommandResult> results;
    for (const auto& outcome : batch.outcomes) results.push_back(outcome.result);
    return results;
}

inline GameSnapshot snapshotOf(GameStore& store, const GameKey& game) {
    auto snapshot = store.game(game);
    EXPECT_TRUE(snapshot.ok());
    return snapshot.ok() ? *snapshot : GameSnapshot{};
}

// A player record without its id, which a store is free to number as it likes.
struct Shout {
    std::string gameNo, info1, info2;
    bool operator==(const Shout&) const = default;
};

inline std::vector<Shout> shoutsOf(GameStore& store, const GameKey& game) {
    auto players = store.players(game);
    EXPECT_TRUE(players.ok());
    std::vector<Shout> out;
    if (players.ok())
        for (const auto& p : *players) out.push_back({p.gameNo, p.info1, p.info2});
    return out;
}

// The same, for a game of the default hall.
inline GameSnapshot snapshotOf(GameStore& store, const std::string& gameNo) { return snapshotOf(store, key(gameNo)); }
inline std::vector<Shout> shoutsOf(GameStore& store, const std::string& gameNo) { return shoutsOf(store, key(gameNo)); }

}  // namespace banko::server::test
