// What every game store keeps of the rounds: cut at a new game, ended by a deletion, paged, purged.
#include "server/store/StoreKinds.h"

namespace banko::server::test {
namespace {

template <class Kind>
class RoundStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = stores.fresh();
        ASSERT_NE(store, nullptr);
    }
    // Commits the commands in one transaction stamped atMs.
    CommittedBatch at(std::int64_t atMs, const std::vector<Command>& commands) {
        EXPECT_TRUE(store->begin(atMs).ok());
        for (const auto& command : commands) EXPECT_TRUE(store->apply(command).ok());
        auto committed = store->commit();
        EXPECT_TRUE(committed.ok()) << (committed.ok() ? "" : committed.status().message());
        return committed.ok() ? *committed : CommittedBatch{};
    }
    RoundPage page(std::optional<std::int64_t> before = std::nullopt, const GameKey& game = key("123456")) {
        auto read = store->rounds(game, before);
        EXPECT_TRUE(read.ok());
        return read.ok() ? *read : RoundPage{};
    }
    std::optional<RoundRecord> round(std::int64_t n, const GameKey& game = key("123456")) {
        auto read = store->round(game, n);
        EXPECT_TRUE(read.ok());
        return read.ok() ? *read : std::nullopt;
    }

    Kind stores;
    std::unique_ptr<GameStore> store;
};

TYPED_TEST_SUITE(RoundStoreTest, StoreKinds);

WriteGame draw(const std::string& number, const std::string& time, const std::string& message = "") {
    return WriteGame{key("123456"), "Spil", number, time, message};
}

// A round runs from the game's first write (not an update) to a new game ("00") with numbers in
// it, or to the game's deletion; a claim, the players' deletion and a repeated "00" cut nothing. A
// deletion followed by "00" is how the caller starts a new game, with its update of every second
// possibly in between: the round ended by a new game.
TYPED_TEST(RoundStoreTest, RoundsAreCutAtANewGameAndEndedByADeletion) {
    const ClaimedCard wrongCode{{12, 3}, std::nullopt};
    this->at(1000, {UpdateGame{key("123456"), "Klar", "", ""}});
    this->at(2000, {draw("17", "20:00:01"), UpdateGame{key("123456"), "Spil", "17", ""}});
    this->at(3000, {draw("42", "20:00:02", "Kaffe"), AddClaim{key("123456"), "=Anna", wrongCode}});
    this->at(3500, {DeletePlayers{key("123456")}, AddClaim{key("123456"), "Bo"}});
    this->at(4000, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
    this->at(4500, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
    this->at(5000, {draw("5", "20:10:00")});
    this->at(6000, {DeleteGame{key("123456")}, DeletePlayers{key("123456")}});
    auto afterDeletion = this->at(6500, {AddClaim{key("123456"), "Cy"}, UpdateGame{key("654321"), "Klar", "", ""}});
    EXPECT_EQ(afterDeletion.outcomes.front().result, CommandResult::noSuchGame);
    this->at(7000, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}, draw("9", "20:20:00")});
    // "New game" pressed twice: the empty round the first made runs again rather than staying behind.
    this->at(7500, {DeleteGame{key("123456")}});
    this->at(7600, {UpdateGame{key("123456"), "Spil", "", ""}});
    this->at(7700, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
    this->at(8000, {DeleteGame{key("123456")}});
    this->at(8100, {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}});
    this->at(8500, {draw("11", "20:30:00")});
    // Deleted, and then written again with a draw rather than "00": the deletion stands.
    this->at(9000, {DeleteGame{key("123456")}});
    this->at(9500, {draw("12", "20:40:00")});

    const RoundPage all = this->page();
    EXPECT_EQ(all.rounds, (std::vector<RoundSummary>{{5, 9500, std::nullopt, RoundEnd::running, 1, 12},
                                                     {4, 8100, 9000, RoundEnd::deleted, 1, 11},
                                                     {3, 7000, 7500, RoundEnd::newGame, 1, 9},
                                                     {2, 4000, 6000, RoundEnd::newGame, 1, 5},
                                                     {1, 2000, 4000, RoundEnd::newGame, 2, 42}}));
    EXPECT_EQ(all.before, std::nullopt);

    const auto first = this->round(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->numbers, (std::vector<RoundNumber>{{1, 17, 2000, "20:00:01"}, {2, 42, 3000, "20:00:02"}}));
    EXPECT_EQ(first->statuses, (std::vector<RoundStatus>{{2000, "Spil", ""}, {3000, "Spil", "Kaffe"}}))
        << "a status is kept when it changes, not at every post";
    EXPECT_EQ(first->claims, (std::vector<RoundClaim>{{3000, "=Anna", "0012-3", "forkert kode, tjek pladen"}, {3500, "Bo", "", ""}}));

    const auto second = this->round(2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->numbers, (std::vector<RoundNumber>{{1, 5, 5000, "20:10:00"}}));
    EXPECT_TRUE(second->claims.empty()) << "a claim after the deletion found no game";
    EXPECT_EQ(this->round(6), std::nullopt);
    EXPECT_EQ(this->page(std::nullopt, key("123456", 7)).rounds.size(), 0u) << "another hall's game of the same number";
    EXPECT_EQ(this->page(std::nullopt, key("654321")).rounds.size(), 0u) << "an update starts no round";
}

// Newest first, a page at a time; before leads to the next page and is null on the last.
TYPED_TEST(RoundStoreTest, RoundsComeInPagesNewestFirst) {
    const std::int64_t total = static_cast<std::int64_t>(kRoundsPerPage) + 3;
    for (std::int64_t i = 0; i < total; ++i)
        this->at(1000 + i, {draw("00", "Nyt spil"), draw(std::to_string(i % 90 + 1), "20:00:00")});
    const RoundPage first = this->page();
    ASSERT_EQ(first.rounds.size(), kRoundsPerPage);
    EXPECT_EQ(first.rounds.front().round, total);
    EXPECT_EQ(first.rounds.front().end, RoundEnd::running);
    EXPECT_EQ(first.rounds.back().round, 4);
    EXPECT_EQ(first.before, 4);
    const RoundPage last = this->page(first.before);
    ASSERT_EQ(last.rounds.size(), 3u);
    EXPECT_EQ(last.rounds.front().round, 3);
    EXPECT_EQ(last.rounds.back().round, 1);
    EXPECT_EQ(last.before, std::nullopt);
    EXPECT_EQ(this->page(1).rounds.size(), 0u);
}

// Ended rounds go oldest first, at most a batch at a time; running rounds stay whatever their age,
// and a purged round's number is never given again.
TYPED_TEST(RoundStoreTest, APurgeTakesEndedRoundsOldestFirstAndLeavesRunningOnes) {
    GameStore& store = *this->store;
    // 123456: rounds 1 and 2 end at 2000 and 3000, round 3 runs. 222222: round 1 is deleted at 2500.
    this->at(1000, {draw("1", "20:00:00"), WriteGame{key("222222"), "Spil", "7", "20:00:00", ""}});
    this->at(2000, {draw("00", "Nyt spil"), draw("2", "20:01:00")});
    this->at(2500, {DeleteGame{key("222222")}});
    this->at(3000, {draw("00", "Nyt spil"), draw("3", "20:02:00")});

    auto firstBatch = this->at(9000, {PurgeRounds{2600, 1}});
    EXPECT_EQ(firstBatch.outcomes.at(0).roundsPurged, 1);
    EXPECT_EQ(firstBatch.outcomes.at(0).result, CommandResult::done);
    EXPECT_EQ(this->round(1), std::nullopt) << "the oldest went first";
    EXPECT_TRUE(this->round(1, key("222222")).has_value());

    EXPECT_EQ(this->at(9000, {PurgeRounds{2600, 5}}).outcomes.at(0).roundsPurged, 1);
    EXPECT_EQ(this->round(1, key("222222")), std::nullopt);
    EXPECT_TRUE(this->round(2).has_value()) << "ended after the time";

    EXPECT_EQ(this->at(9000, {PurgeRounds{100000, 5}}).outcomes.at(0).roundsPurged, 1);
    const RoundPage left = this->page();
    ASSERT_EQ(left.rounds.size(), 1u);
    EXPECT_EQ(left.rounds[0].round, 3);
    EXPECT_EQ(left.rounds[0].end, RoundEnd::running);
    EXPECT_EQ(snapshotOf(store, "123456").game->called, std::vector<int>{3}) << "the game itself is untouched";

    this->at(9500, {WriteGame{key("222222"), "Spil", "8", "20:03:00", ""}});
    const RoundPage again = this->page(std::nullopt, key("222222"));
    ASSERT_EQ(again.rounds.size(), 1u);
    EXPECT_EQ(again.rounds[0].round, 2) << "round numbers are not reused after a purge";
    EXPECT_EQ(this->at(9600, {PurgeRounds{100000, 5}}).outcomes.at(0).roundsPurged, 0);
}

}  // namespace
}  // namespace banko::server::test
