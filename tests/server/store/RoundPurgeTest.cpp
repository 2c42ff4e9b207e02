// Retention of the rounds: once an hour, ended rounds past the days kept go in small batches
// through the writer, on the server's clock.
#include "server/store/GroupCommitWriter.h"
#include "server/store/RoundPurge.h"
#include "server/support/FaultInjectingStore.h"
#include "server/support/GameKeys.h"
#include "server/support/MemoryGameStore.h"
#include "server/support/TestEnv.h"

#include <gtest/gtest.h>

namespace banko::server::test {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

class RoundPurgeTest : public ::testing::Test {
protected:
    // Commits the commands straight to the store, stamped atMs.
    void at(std::int64_t atMs, const std::vector<Command>& commands) {
        ASSERT_TRUE(memory.begin(atMs).ok());
        for (const auto& command : commands) ASSERT_TRUE(memory.apply(command).ok());
        ASSERT_TRUE(memory.commit().ok());
    }
    std::vector<std::int64_t> roundsOf(const std::string& gameNo) {
        std::vector<std::int64_t> numbers;
        auto page = memory.rounds(key(gameNo), std::nullopt);
        EXPECT_TRUE(page.ok());
        if (page.ok())
            for (const auto& r : page->rounds) numbers.push_back(r.round);
        return numbers;
    }
    // The transactions the writer made since the last look: each is a begin, its applies and a commit.
    std::size_t callsSince() {
        std::size_t now = counted.calls(), since = now - seen;
        seen = now;
        return since;
    }

    TestEnv env;
    MemoryGameStore memory;
    FaultInjectingStore counted{memory};
    std::size_t seen = 0;
    GroupCommitWriter writer{counted, env.env(), {}, GroupCommitWriter::Drive::byCaller};
};

TEST_F(RoundPurgeTest, EndedRoundsPastTheDaysKeptGoInBatchesOnceAnHour) {
    const std::int64_t now = env.clock.wallMs();
    const std::int64_t old = now - 3 * kDayMs;
    // Game 111111: five rounds ended three days ago, one ended an hour ago, one running for days.
    for (int i = 0; i < 6; ++i)
        at(old + i, {WriteGame{key("111111"), "Spil", "00", "Nyt spil", ""}, WriteGame{key("111111"), "Spil", "7", "20:00", ""}});
    at(now - 3'600'000, {WriteGame{key("111111"), "Spil", "00", "Nyt spil", ""}});
    // Game 222222: one round, running since long ago.
    at(old, {WriteGame{key("222222"), "Spil", "8", "20:00", ""}});
    ASSERT_EQ(roundsOf("111111"), (std::vector<std::int64_t>{7, 6, 5, 4, 3, 2, 1}));
    callsSince();

    RoundPurge purge(writer, env.env(), 2, RoundPurge::Drive::byCaller, 2);
    purge.tick();
    writer.runQueued();
    EXPECT_EQ(roundsOf("111111"), (std::vector<std::int64_t>{7, 6})) << "the round ended an hour ago and the running one stay";
    EXPECT_EQ(roundsOf("222222"), std::vector<std::int64_t>{1}) << "a running round stays whatever its age";
    EXPECT_EQ(callsSince(), 3u * 3u) << "five rounds in batches of two: three transactions of one command";
    EXPECT_TRUE(env.log.mentions("purged 5 ended rounds"));

    purge.tick();
    env.clock.advance(std::chrono::minutes(59));
    purge.tick();
    writer.runQueued();
    EXPECT_EQ(callsSince(), 0u) << "not again within the hour";

    // Two days on, round 6 is past the days kept too.
    env.clock.advance(std::chrono::hours(47) + std::chrono::minutes(1));
    purge.tick();
    writer.runQueued();
    EXPECT_EQ(callsSince(), 3u);
    EXPECT_EQ(roundsOf("111111"), std::vector<std::int64_t>{7});
}

// A server that stops mid-purge finishes the batch under way and leaves the rest for its next start,
// with no failure to report.
TEST_F(RoundPurgeTest, AStopEndsThePurgeAfterTheBatchUnderWay) {
    const std::int64_t old = env.clock.wallMs() - 3 * kDayMs;
    for (int i = 0; i < 5; ++i)
        at(old + i, {WriteGame{key("111111"), "Spil", "00", "Nyt spil", ""}, WriteGame{key("111111"), "Spil", "7", "20:00", ""}});
    RoundPurge purge(writer, env.env(), 2, RoundPurge::Drive::byCaller, 2);
    purge.tick();
    purge.stop();
    writer.runQueued();
    EXPECT_EQ(roundsOf("111111"), (std::vector<std::int64_t>{5, 4, 3}));
    EXPECT_FALSE(env.log.mentions("failed"));
}

TEST_F(RoundPurgeTest, ZeroDaysKeepsEveryRound) {
    at(env.clock.wallMs() - 400 * kDayMs, {WriteGame{key("111111"), "Spil", "7", "20:00", ""}, DeleteGame{key("111111")}});
    callsSince();
    RoundPurge purge(writer, env.env(), 0, RoundPurge::Drive::byCaller);
    purge.tick();
    writer.runQueued();
    EXPECT_EQ(callsSince(), 0u);
    EXPECT_EQ(roundsOf("111111"), std::vector<std::int64_t>{1});
}

}  // namespace
}  // namespace banko::server::test
