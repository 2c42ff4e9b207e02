// What a store shared by several nodes must show on a real cluster: a COMMIT whose answer is lost
// is looked up before it counts, every node hears every commit, claims are limited across nodes.
#include "RunUntil.h"
#include "TestQueries.h"
#include "server/push/PushHub.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/PostgresChangeFeed.h"
#include "server/store/postgres/PostgresGameStore.h"
#include "server/store/postgres/PostgresRateLimit.h"
#include "server/support/CommitCuttingProxy.h"
#include "server/support/GameKeys.h"
#include "server/support/PostgresEnvironment.h"
#include "server/support/TestEnv.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace banko::server::postgres {
namespace {

using test::key;

namespace asio = boost::asio;
using test::runUntil;

class PostgresNodesTest : public test::PostgresTest {
protected:
    test::TestEnv env;
    std::unique_ptr<PostgresGameStore> openStore(const std::string& url) {
        auto store = PostgresGameStore::open(url, env.log);
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.status().message());
        return store.ok() ? std::move(*store) : nullptr;
    }
    // One write in a transaction of its own.
    Result<CommittedBatch> write(GameStore& store, const std::string& gameNo, int number) {
        if (Status begun = store.begin(1000); !begun.ok()) return begun;
        if (Status applied = store.apply(WriteGame{key(gameNo), "Spil", std::to_string(number), "20:00:00", ""}); !applied.ok())
            return applied;
        auto committed = store.commit();
        if (!committed.ok()) store.rollback();
        return committed;
    }
    // How often number stands in the game's called list, as the database holds it.
    std::int64_t timesCalled(int number) {
        PgConnection c = connect();
        return test::queryInteger(c, "SELECT count(*) FROM called WHERE number = " + std::to_string(number)).value_or(-1);
    }
};

// The connection breaks during COMMIT. Committed, it counts as done once looked up; rolled back,
// it fails and may be tried again; when the database cannot be asked, its outcome is unknown,
// which the writer never answers "1" and never retries.
TEST_F(PostgresNodesTest, ACommitWhoseAnswerIsLostIsLookedUpBeforeItCounts) {
    test::CommitCuttingProxy proxy(cluster().port());
    auto store = openStore(cluster().url(database().name(), proxy.port()));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(write(*store, "123456", 1).ok());

    struct Case {
        const char* what;
        test::CommitCut cut;
        bool unreachableAfter;
        bool done, unknown, stored;
    };
    const Case cases[] = {
        {"committed, answer lost", test::CommitCut::afterServer, false, true, false, true},
        {"never reached the server", test::CommitCut::beforeServer, false, false, false, false},
        {"committed, and the database out of reach", test::CommitCut::afterServer, true, false, true, true},
    };
    int number = 10;
    for (const Case& c : cases) {
        ++number;
        proxy.cutAtNextCommit(c.cut);
        proxy.refuseConnections(c.unreachableAfter);
        auto committed = write(*store, "123456", number);
        proxy.refuseConnections(false);
        EXPECT_TRUE(proxy.cut()) << c.what;
        EXPECT_EQ(committed.ok(), c.done) << c.what << ": " << (committed.ok() ? "" : committed.status().message());
        EXPECT_EQ(!committed.ok() && committed.status().outcomeUnknown(), c.unknown) << c.what;
        EXPECT_EQ(timesCalled(number), c.stored ? 1 : 0) << c.what;
        // Right after a failed connect the store refuses for a moment rather than try again at once.
        auto after = write(*store, "222222", number);
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             !after.ok() && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            after = write(*store, "222222", number);
        }
        EXPECT_TRUE(after.ok()) << c.what << ": the store carries on: " << (after.ok() ? "" : after.status().message());
    }
}

// A feed on one node hears the commits of another, with the revision the committing store
// gave them; after the database restarts it listens again and asks for a recheck.
TEST_F(PostgresNodesTest, EveryNodeHearsEveryCommitAndListensAgainAfterARestart) {
    auto writer = openStore(database().url());
    auto reader = openStore(database().url());
    ASSERT_TRUE(writer && reader);
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    std::vector<std::pair<Revision, std::vector<GameKey>>> heard;
    int rechecks = 0;
    PostgresChangeFeed feed(io.get_executor(), database().url(), [&](bool up) { reader->noteReachable(up); }, env.env());
    feed.start({[&](Revision r, const std::vector<GameKey>& games) { heard.emplace_back(r, games); },
                [&] { ++rechecks; }});
    ASSERT_TRUE(runUntil(io, [&] { return rechecks == 1; })) << "a recheck once listening";

    auto first = write(*writer, "123456", 5);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(runUntil(io, [&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0], (std::pair<Revision, std::vector<GameKey>>{first->revision, {key("123456")}}));

    ASSERT_TRUE(writer->begin(2000).ok());
    ASSERT_TRUE(writer->apply(UpdateGame{key("333333"), "Klar", "", ""}).ok());
    ASSERT_TRUE(writer->apply(DeleteGame{key("123456")}).ok());
    ASSERT_TRUE(writer->apply(UpdateGame{key("444444"), "Klar", "", ""}).ok());
    auto second = writer->commit();
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(runUntil(io, [&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[1].first, second->revision);
    EXPECT_EQ(heard[1].second, (std::vector<GameKey>{key("123456"), key("333333"), key("444444")})) << "one notice per commit";

    cluster().restart();
    ASSERT_TRUE(runUntil(io, [&] { return !reader->reachable(); })) << "the lost connection is noticed";
    ASSERT_TRUE(runUntil(io, [&] { return rechecks == 2 && reader->reachable(); }))
        << "listening again, with a recheck";
    auto third = write(*writer, "555555", 7);
    if (!third.ok()) third = write(*writer, "555555", 7);  // its connection broke with the restart
    ASSERT_TRUE(third.ok()) << third.status().message();
    ASSERT_TRUE(runUntil(io, [&] { return heard.size() == 3; }));
    EXPECT_EQ(heard[2].first, third->revision);
}

// NOTIFY carries at most 250 games a notice, so a commit that changes more is announced in
// parts: every game is heard, each once, with the commit's one revision.
TEST_F(PostgresNodesTest, ACommitOfOverTwoHundredFiftyGamesAnnouncesEachOnce) {
    auto writer = openStore(database().url());
    ASSERT_NE(writer, nullptr);
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    std::map<GameKey, int> heard;
    std::set<Revision> revisions;
    int rechecks = 0;
    PostgresChangeFeed feed(io.get_executor(), database().url(), [](bool) {}, env.env());
    feed.start({[&](Revision r, const std::vector<GameKey>& games) {
                    revisions.insert(r);
                    for (const auto& game : games) ++heard[game];
                },
                [&] { ++rechecks; }});
    ASSERT_TRUE(runUntil(io, [&] { return rechecks == 1; }));

    constexpr int games = 1201;
    ASSERT_TRUE(writer->begin(1000).ok());
    for (int i = 0; i < games; ++i) ASSERT_TRUE(writer->apply(UpdateGame{key(std::to_string(200000 + i)), "Klar", "", ""}).ok());
    auto big = writer->commit();
    ASSERT_TRUE(big.ok()) << big.status().message();
    ASSERT_EQ(big->changedGames.size(), static_cast<std::size_t>(games));
    // Notices come in commit order: once the next commit's is here, all of the big one's are.
    auto marker = write(*writer, "999999", 1);
    ASSERT_TRUE(marker.ok());
    ASSERT_TRUE(runUntil(io, [&] { return heard.contains(key("999999")); }));
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(games) + 1);
    for (const auto& [game, times] : heard) EXPECT_EQ(times, 1) << describe(game);
    EXPECT_EQ(revisions, (std::set<Revision>{big->revision, marker->revision}));
}

// After the listening connection comes back, the node reads every followed game again, in case
// it missed a change meanwhile; with no write in between, its followers get nothing new, and the
// ids they see only ever rise.
TEST_F(PostgresNodesTest, ARecheckAfterListeningAgainSendsNothingNew) {
    auto writer = openStore(database().url());
    auto reader = openStore(database().url());
    ASSERT_TRUE(writer && reader);
    asio::io_context io;
    auto work = asio::make_work_guard(io);
    PushHub hub(*reader, {&io}, env.env(), PushHub::Drive::byCaller);
    struct Recorder : Follower {
        void offer(const GameEvent& event) override { ids.push_back(event.revision); }
        void tick(std::chrono::steady_clock::time_point) override {}
        std::vector<Revision> ids;
    };
    auto follower = std::make_shared<Recorder>();
    hub.follow(key("123456"), io, follower.get(), follower);
    int rechecks = 0;
    PostgresChangeFeed feed(io.get_executor(), database().url(), [](bool) {}, env.env());
    feed.start({[&](Revision r, const std::vector<GameKey>& games) { hub.changed(r, games); },
                [&] {
                    ++rechecks;
                    hub.recheckAll();
                }});
    auto drive = [&](auto done) {
        return runUntil(io, [&] {
            hub.runDue();
            return done();
        });
    };
    ASSERT_TRUE(drive([&] { return rechecks == 1; }));
    ASSERT_TRUE(write(*writer, "123456", 5).ok());
    ASSERT_TRUE(drive([&] { return follower->ids.size() == 1; }));

    PgConnection admin = connect();
    ASSERT_TRUE(admin.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                              " WHERE query LIKE 'LISTEN %' AND pid <> pg_backend_pid()")
                    .ok());
    ASSERT_TRUE(drive([&] { return rechecks == 2; })) << "listening again, with a recheck";
    auto next = write(*writer, "123456", 6);
    ASSERT_TRUE(next.ok());
    ASSERT_TRUE(drive([&] { return follower->ids.size() >= 2; }));
    EXPECT_EQ(follower->ids, (std::vector<Revision>{follower->ids[0], next->revision}))
        << "the recheck sent nothing: the next event is the next write's";
    EXPECT_LT(follower->ids[0], follower->ids[1]);
    hub.unfollow(key("123456"), io, follower.get());
    hub.stop();
}

// Two nodes share one allowance per key; while the database is out of reach each counts alone.
TEST_F(PostgresNodesTest, ClaimsAreLimitedAcrossNodes) {
    ASSERT_NE(openStore(database().url()), nullptr);  // the schema
    PgConnectionPool poolA(database().url()), poolB(database().url());
    PostgresRateLimit nodeA(poolA, "claim", 5, std::chrono::minutes(1), env.env());
    PostgresRateLimit nodeB(poolB, "claim", 5, std::chrono::minutes(1), env.env());
    PostgresRateLimit lookups(poolB, "lookup", 2, std::chrono::minutes(1), env.env());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE((i % 2 ? nodeA : nodeB).allow("10.0.0.1", "Anna")) << i;
    EXPECT_FALSE(nodeA.allow("10.0.0.1", "Anna"));
    EXPECT_FALSE(nodeB.allow("10.0.0.1", "Anna"));
    EXPECT_TRUE(nodeB.allow("10.0.0.2", "Anna")) << "another key has its own allowance";
    EXPECT_TRUE(nodeB.allow("10.0.0.1", "Bo")) << "another key has its own allowance";
    EXPECT_TRUE(lookups.allow("10.0.0.1", "Anna")) << "another limit counts its own uses of the same key";
    EXPECT_TRUE(lookups.allow("10.0.0.1", "Anna"));
    EXPECT_FALSE(lookups.allow("10.0.0.1", "Anna"));
    EXPECT_FALSE(nodeA.allow("10.0.0.1", "Anna"));

    cluster().stop();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(nodeA.allow("10.0.0.3", "Anna")) << i;
    EXPECT_FALSE(nodeA.allow("10.0.0.3", "Anna")) << "counted by the node alone, but still limited";
    cluster().start();
}

// A budget of wrong codes takes each check before its outcome is known: a right code gives its
// place back, on whichever node, and the other nodes see it.
TEST_F(PostgresNodesTest, AUseGivenBackIsFreeOnEveryNode) {
    ASSERT_NE(openStore(database().url()), nullptr);
    PgConnectionPool poolA(database().url()), poolB(database().url());
    PostgresRateLimit nodeA(poolA, "wrongcode", 2, std::chrono::minutes(1), env.env());
    PostgresRateLimit nodeB(poolB, "wrongcode", 2, std::chrono::minutes(1), env.env());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(nodeA.allow("10.0.0.1", "")) << i;
        nodeA.giveBack("10.0.0.1", "");
    }
    EXPECT_TRUE(nodeB.allow("10.0.0.1", ""));
    EXPECT_TRUE(nodeB.allow("10.0.0.1", ""));
    EXPECT_FALSE(nodeA.allow("10.0.0.1", ""));
    nodeB.giveBack("10.0.0.1", "");
    EXPECT_TRUE(nodeA.allow("10.0.0.1", "")) << "the place nodeB gave back";
    EXPECT_FALSE(nodeA.allow("10.0.0.1", ""));
}

// What a node has used up by itself it refuses on its own count, without a round trip: the
// database would refuse it too.
TEST_F(PostgresNodesTest, ANodeRefusesWhatItHasUsedUpWithoutAskingTheDatabase) {
    ASSERT_NE(openStore(database().url()), nullptr);
    PgConnectionPool pool(database().url());
    PostgresRateLimit node(pool, "lookup", 3, std::chrono::minutes(1), env.env());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(node.allow("10.0.0.1", "0001-1")) << i;
    PgConnection c = connect();
    ASSERT_EQ(test::queryInteger(c, "WITH gone AS (DELETE FROM claim_times RETURNING 1) SELECT count(*) FROM gone"), 3);
    EXPECT_FALSE(node.allow("10.0.0.1", "0001-1"));
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM claim_times"), 0) << "the database was not asked";
}

}  // namespace
}  // namespace banko::server::postgres

namespace banko::server::postgres {
namespace {

// A database from before games had halls: its games, called lists, claims and tombstones all
// belong to the default hall once migrated, and their change numbers go on rising.
TEST_F(PostgresNodesTest, AnOldDatabaseKeepsItsGamesInTheDefaultHall) {
    {
        PgConnection c = connect();
        auto first = runMigrations(c, gameSchemaMigrations().first(1));
        ASSERT_TRUE(first.ok()) << first.error().message;
        ASSERT_TRUE(c.execute("INSERT INTO games VALUES ('123456', 'Spil', '42', '20:01:21', 'Hej', 1, 7);"
                              "INSERT INTO called VALUES ('123456', 1, 17, '20:01:05'), ('123456', 2, 42, '20:01:21');"
                              "INSERT INTO banko_info(game_no, info1, info2) VALUES ('123456', '!!BANKO!!', 'Anna');"
                              "INSERT INTO deleted_games VALUES ('222222', 5);"
                              "SELECT setval('change_no_seq', 7)")
                        .ok());
    }
    auto store = openStore(database().url());
    ASSERT_NE(store, nullptr);
    auto kept = store->game(key("123456"));
    ASSERT_TRUE(kept.ok() && kept->game);
    EXPECT_EQ(kept->game->called, (std::vector<int>{17, 42}));
    EXPECT_EQ(kept->revision, 7);
    auto shouts = store->players(key("123456"));
    ASSERT_TRUE(shouts.ok());
    EXPECT_EQ(shouts->size(), 1u);
    EXPECT_EQ(store->game(key("222222"))->revision, 5) << "a deleted game reads as of its deletion";
    EXPECT_FALSE(store->game(key("123456", 3))->game) << "another hall has no such game";
    auto next = write(*store, "123456", 7);
    ASSERT_TRUE(next.ok()) << next.status().message();
    EXPECT_EQ(next->revision, 8);
}

}  // namespace
}  // namespace banko::server::postgres
