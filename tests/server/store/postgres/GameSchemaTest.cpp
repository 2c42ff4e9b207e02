// The game schema against a real cluster: change numbers in commit order, the called list, and a
// claim limit that holds across nodes.
#include "TestQueries.h"
#include "server/store/postgres/GameSchema.h"
#include "server/store/postgres/GameStatements.h"
#include "server/store/postgres/PgTransaction.h"
#include "server/support/PostgresEnvironment.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>

namespace banko::server::postgres {
namespace {

constexpr PgStatement kUpsert{
    "test_upsert_game",
    "INSERT INTO games(hall_id, game_no, status, last_number, time_text, message, changed_at, change_no)"
    " VALUES (0, $1, 'on', '', '', $2, 0, 0) ON CONFLICT (hall_id, game_no)"
    " DO UPDATE SET message = excluded.message, change_no = 0",
    2};
constexpr PgStatement kChangeNo{"test_change_no", "SELECT change_no FROM games WHERE game_no = $1", 1};
constexpr PgStatement kCall{"test_call",
                            "INSERT INTO called(hall_id, game_no, seq, number, time_text) VALUES (0, $1, $2, $3, '20:00')", 3};
constexpr PgStatement kClaim{"test_claim", "SELECT claim_allowed($1, $2, $3, $4)", 4};
constexpr PgStatement kClaimNow{"test_claim_now", "SELECT claim_allowed($1, $2, $3)", 3};

class GameSchemaTest : public test::PostgresTest {
protected:
    void SetUp() override {
        PostgresTest::SetUp();
        writer_.emplace(connect());
        auto migrated = runMigrations(*writer_, gameSchemaMigrations());
        ASSERT_TRUE(migrated.ok()) << migrated.error().message;
    }

    void upsert(PgConnection& c, const std::string& gameNo, const std::string& message) {
        auto r = c.run(kUpsert, {gameNo, message});
        EXPECT_TRUE(r.ok()) << r.error().message;
    }
    // stamp_changes() for the candidates, games of the default hall as a text[] literal; -1 for
    // NULL (nothing changed) or a failure.
    std::int64_t stamp(PgConnection& c, const std::string& candidates) {
        std::string halls = "{";
        for (std::size_t i = 0, n = std::count(candidates.begin(), candidates.end(), ',') + 1; i < n; ++i)
            halls += i ? ",0" : "0";
        auto r = c.run(statements::kStampChanges, {halls + "}", candidates});
        EXPECT_TRUE(r.ok()) << r.error().message;
        return r ? r->integer(0, 0).value_or(-1) : -1;
    }
    std::int64_t changeNo(PgConnection& c, const std::string& gameNo) {
        auto r = c.run(kChangeNo, {gameNo});
        return r && r->rows() == 1 ? r->integer(0, 0).value_or(-1) : -1;
    }

    std::optional<PgConnection> writer_;
};

// One number per transaction, on the marked games among the candidates only.
TEST_F(GameSchemaTest, ATransactionStampsOneNumberOnTheGamesItChanged) {
    PgConnection& c = *writer_;
    ASSERT_TRUE(c.execute("BEGIN").ok());
    upsert(c, "100001", "new");
    upsert(c, "100002", "new");
    upsert(c, "100003", "not named");
    const std::int64_t first = stamp(c, R"({"100001","100002","100009"})");
    ASSERT_TRUE(c.execute("COMMIT").ok());
    EXPECT_GT(first, 0);
    EXPECT_EQ(changeNo(c, "100001"), first);
    EXPECT_EQ(changeNo(c, "100002"), first);
    EXPECT_EQ(changeNo(c, "100003"), 0) << "a game not named keeps its mark";

    EXPECT_EQ(stamp(c, R"({"100001"})"), -1) << "nothing marked: no number drawn";
    ASSERT_TRUE(c.execute("DELETE FROM games WHERE game_no = '100003'").ok());
    upsert(c, "100002", "changed");
    EXPECT_EQ(stamp(c, R"({"100002"})"), first + 1) << "the next number, with none lost to the empty stamp";
    ASSERT_TRUE(c.execute("INSERT INTO deleted_games(hall_id, game_no, change_no) VALUES (0, '100001', 0)").ok());
    EXPECT_EQ(stamp(c, R"({"100001"})"), first + 2) << "a deletion is stamped on its game's tombstone";
    EXPECT_EQ(test::queryInteger(c, "SELECT change_no FROM deleted_games WHERE game_no = '100001'"), first + 2);
}

TEST_F(GameSchemaTest, AWriterThatWaitedForAnotherStampsAfterIt) {
    upsert(*writer_, "100001", "new");
    stamp(*writer_, R"({"100001"})");
    PgConnection first = connect();
    auto t = PgTransaction::begin(first);
    ASSERT_TRUE(t.ok());
    upsert(first, "100001", "first");

    // The second writer waits for the row; the number it then draws must come after the first's.
    auto second = std::async(std::launch::async, [url = database().socketUrl(), this] {
        auto c = PgConnection::open(url);
        if (!c) return std::int64_t{-1};
        auto own = PgTransaction::begin(*c);
        if (!own) return std::int64_t{-1};
        upsert(*c, "100001", "second");
        std::int64_t number = stamp(*c, R"({"100001"})");
        return own->commit().outcome == CommitOutcome::committed ? number : -1;
    });
    // On failure the test goes on, so that the commit below lets the second writer finish.
    EXPECT_TRUE(test::waitForLockWaiters(*writer_, 1));
    std::int64_t firstNo = stamp(first, R"({"100001"})");
    EXPECT_EQ(t->commit().outcome, CommitOutcome::committed);
    std::int64_t secondNo = second.get();

    EXPECT_GT(secondNo, firstNo);
    EXPECT_EQ(changeNo(*writer_, "100001"), secondNo);
}

TEST_F(GameSchemaTest, TheCalledListGoesWithItsGameAndHoldsOnlyBankoNumbers) {
    PgConnection& c = *writer_;
    upsert(c, "100001", "");
    ASSERT_TRUE(c.run(kCall, {"100001", 1, 90}).ok());
    ASSERT_TRUE(c.run(kCall, {"100001", 2, 1}).ok());
    for (int wrong : {0, 91}) {
        auto refused = c.run(kCall, {"100001", 3, wrong});
        ASSERT_FALSE(refused.ok()) << wrong;
        EXPECT_EQ(refused.error().sqlState, "23514") << wrong;
    }
    auto orphan = c.run(kCall, {"100002", 1, 5});
    ASSERT_FALSE(orphan.ok());
    EXPECT_EQ(orphan.error().sqlState, "23503");

    auto list = c.execute("SELECT string_agg(number::text, ',' ORDER BY seq) FROM called WHERE game_no = '100001'");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->text(0, 0), "90,1");
    ASSERT_TRUE(c.execute("DELETE FROM games WHERE game_no = '100001'").ok());
    EXPECT_EQ(test::queryInteger(c, "SELECT count(*) FROM called"), 0);
}

TEST_F(GameSchemaTest, ClaimsAreLimitedPerKeyWithinTheWindow) {
    struct Claim {
        const char* key;
        std::int64_t atMs;
        bool allowed;
    };
    // Three per minute per key.
    const Claim claims[] = {
        {"10.0.0.1", 0, true},      {"10.0.0.1", 1000, true},   {"10.0.0.1", 2000, true},
        {"10.0.0.1", 3000, false},  {"10.0.0.2", 3000, true},   {"10.0.0.1", 59999, false},
        {"10.0.0.1", 60000, true},  // the first has left the window; the refused ones never counted
        {"10.0.0.1", 60001, false}, {"10.0.0.1", 61000, true},
    };
    for (const Claim& claim : claims) {
        auto r = writer_->run(kClaim, {claim.key, 3, std::int64_t{60000}, claim.atMs});
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->boolean(0, 0), claim.allowed) << claim.key << " at " << claim.atMs;
    }
    // Without a time, the database's clock.
    auto first = writer_->run(kClaimNow, {"10.0.0.3", 1, std::int64_t{60000}});
    auto second = writer_->run(kClaimNow, {"10.0.0.3", 1, std::int64_t{60000}});
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->boolean(0, 0), true);
    EXPECT_EQ(second->boolean(0, 0), false);
}

TEST_F(GameSchemaTest, TwoNodesCannotBothTakeTheLastClaim) {
    PgConnection nodeA = connect();
    auto t = PgTransaction::begin(nodeA);
    ASSERT_TRUE(t.ok());
    auto a = nodeA.run(kClaim, {"10.0.0.1", 1, std::int64_t{60000}, std::int64_t{0}});
    ASSERT_TRUE(a.ok()) << a.error().message;
    ASSERT_EQ(a->boolean(0, 0), true);

    // Node B's claim must wait for A's transaction rather than count without A's.
    auto b = std::async(std::launch::async, [url = database().socketUrl()] {
        auto c = PgConnection::open(url);
        if (!c) return std::optional<bool>();
        auto r = c->run(kClaim, {"10.0.0.1", 1, std::int64_t{60000}, std::int64_t{1}});
        return r ? r->boolean(0, 0) : std::optional<bool>();
    });
    EXPECT_TRUE(test::waitForLockWaiters(*writer_, 1));
    EXPECT_EQ(t->commit().outcome, CommitOutcome::committed);
    EXPECT_EQ(b.get(), false);
}

}  // namespace
}  // namespace banko::server::postgres
