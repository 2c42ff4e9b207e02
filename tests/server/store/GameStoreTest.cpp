// What every game store promises: commands, revisions, the games a commit changed, rollback.
#include "server/store/StoreKinds.h"

#include <algorithm>
#include <optional>

namespace banko::server::test {
namespace {

template <class Kind>
class GameStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = stores.fresh();
        ASSERT_NE(store, nullptr);
    }
    Kind stores;
    std::unique_ptr<GameStore> store;
};

TYPED_TEST_SUITE(GameStoreTest, StoreKinds);

GameRecord record(std::string gameNo, std::string status, std::string last, std::string time, std::string message,
                  std::vector<int> called) {
    return {std::move(gameNo), std::move(status), std::move(last), std::move(time), std::move(message), std::move(called)};
}

// The commands as the caller's posts use them, each step with the record it must leave.
TYPED_TEST(GameStoreTest, CommandsLeaveTheRecordThePostsDescribe) {
    struct Step {
        Command command;
        std::optional<GameRecord> expected;
    };
    const std::vector<Step> steps{
        {UpdateGame{key("123456"), "Klar", "", ""}, record("123456", "Klar", "", "", "", {})},
        {WriteGame{key("123456"), "Spil", "17", "20:01:05", "Hej"}, record("123456", "Spil", "17", "20:01:05", "Hej", {17})},
        {WriteGame{key("123456"), "Spil", "42", "20:01:21", "Hej"}, record("123456", "Spil", "42", "20:01:21", "Hej", {17, 42})},
        {WriteGame{key("123456"), "Klar", "", "20:01:30", "Hej"}, record("123456", "Klar", "", "20:01:30", "Hej", {17, 42})},
        {UpdateGame{key("123456"), "Pause", "42", "Kaffe"}, record("123456", "Pause", "42", "20:01:30", "Kaffe", {17, 42})},
        {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}, record("123456", "Nyt spil", "00", "Nyt spil", "", {})},
        {WriteGame{key("123456"), "Spil", "9", "20:05:00", ""}, record("123456", "Spil", "9", "20:05:00", "", {9})},
        {DeleteGame{key("123456")}, std::nullopt},
        // Recreated by an update, the game starts with no called numbers.
        {UpdateGame{key("123456"), "Spil", "9", ""}, record("123456", "Spil", "9", "", "", {})},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        commitAll(*this->store, {steps[i].command});
        EXPECT_EQ(snapshotOf(*this->store, "123456").game, steps[i].expected) << "step " << i;
    }
}

// Each commit that changes games takes the next revision, and so do the games it changed; an
// update that changes nothing, a claim and a deletion of nothing change no game.
TYPED_TEST(GameStoreTest, RevisionsCountTheCommitsThatChangeGames) {
    GameStore& store = *this->store;
    EXPECT_EQ(snapshotOf(store, "123456").revision, 0);

    auto first = commitAll(store, {WriteGame{key("123456"), "Spil", "5", "20:00:00", ""}, UpdateGame{key("222222"), "Klar", "", ""}});
    EXPECT_EQ(first.revision, 1);
    EXPECT_EQ(first.changedGames, (std::vector<GameKey>{key("123456"), key("222222")}));
    EXPECT_EQ(resultsOf(first), (std::vector<CommandResult>{CommandResult::done, CommandResult::done}));

    auto unchanged = commitAll(store, {UpdateGame{key("123456"), "Spil", "5", ""}, AddClaim{key("123456"), "Anna"},
                                       DeletePlayers{key("222222")}, DeleteGame{key("999999")}, ProbeStore{}});
    EXPECT_TRUE(unchanged.changedGames.empty());
    EXPECT_EQ(unchanged.revision, 1) << "the revision stays where it was";

    auto message = commitAll(store, {UpdateGame{key("123456"), "Spil", "5", "Kaffe"}, UpdateGame{key("123456"), "Spil", "5", "Kaffe"}});
    EXPECT_EQ(message.changedGames, std::vector<GameKey>{key("123456")}) << "a game changed twice is named once";
    EXPECT_EQ(message.revision, 2);
    EXPECT_EQ(snapshotOf(store, "123456").revision, 2);
    EXPECT_EQ(snapshotOf(store, "222222").revision, 1) << "a game keeps the revision of its own last change";

    auto repeatedWrite = commitAll(store, {WriteGame{key("123456"), "Spil", "5", "20:00:00", "Kaffe"}});
    EXPECT_EQ(repeatedWrite.changedGames, std::vector<GameKey>{key("123456")}) << "every write is a change";

    auto deletion = commitAll(store, {DeleteGame{key("222222")}});
    EXPECT_EQ(deletion.changedGames, std::vector<GameKey>{key("222222")});
    EXPECT_EQ(deletion.revision, 4);
    auto gone = snapshotOf(store, "222222");
    EXPECT_FALSE(gone.game.has_value());
    EXPECT_EQ(gone.revision, 4) << "a game without record reads as of its deletion at least";
    EXPECT_LE(snapshotOf(store, "555555").revision, 4) << "a game that never had a record reads as of no later revision";
}

TYPED_TEST(GameStoreTest, AClaimNeedsAGameAndEachCommandHasItsResult) {
    GameStore& store = *this->store;
    auto batch = commitAll(store, {AddClaim{key("123456"), "Bo"}, UpdateGame{key("123456"), "Klar", "", ""}, AddClaim{key("123456"), "Anna"},
                                   AddClaim{key("222222"), "Cy"}});
    EXPECT_EQ(resultsOf(batch), (std::vector<CommandResult>{CommandResult::noSuchGame, CommandResult::done,
                                                            CommandResult::done, CommandResult::noSuchGame}));
    EXPECT_EQ(shoutsOf(store, "123456"), (std::vector<Shout>{{"123456", "!!BANKO!!", "Anna · uden plade"}}));
    commitAll(store, {DeletePlayers{key("123456")}});
    EXPECT_TRUE(shoutsOf(store, "123456").empty());
}

// Every poll of the caller carries all of a game's records, so a game keeps its newest 500;
// another game's are not touched.
TYPED_TEST(GameStoreTest, AGameKeepsItsNewestPlayerRecords) {
    GameStore& store = *this->store;
    commitAll(store, {WriteGame{key("123456"), "Spil", "5", "20:00:00", ""}, WriteGame{key("222222"), "Spil", "5", "20:00:00", ""},
                      AddClaim{key("222222"), "Other hall"}});
    std::vector<Command> claims;
    for (std::size_t i = 0; i < kPlayerRecordsKept + 5; ++i) claims.push_back(AddClaim{key("123456"), "P" + std::to_string(i)});
    // In batches of several claims, as the writer gathers them.
    for (std::size_t first = 0; first < claims.size(); first += 101)
        commitAll(store, std::vector<Command>(claims.begin() + static_cast<long>(first),
                                              claims.begin() + static_cast<long>(std::min(first + 101, claims.size()))));
    const auto shouts = shoutsOf(store, "123456");
    ASSERT_EQ(shouts.size(), kPlayerRecordsKept);
    EXPECT_EQ(shouts.front().info2, "P5 · uden plade");
    EXPECT_EQ(shouts.back().info2, "P504 · uden plade");
    EXPECT_EQ(shoutsOf(store, "222222").size(), 1u);
}

// A claim that names a card is judged on the numbers called in its own transaction: a draw
// committed with it in the same batch counts, a draw after it does not, and a new game's "00"
// before it leaves nothing called. The record and the outcome carry the same verdict.
TYPED_TEST(GameStoreTest, AClaimsCardIsJudgedOnTheNumbersCalledInItsTransaction) {
    GameStore& store = *this->store;
    const cards::CardRows rows{{{1, 12, 25, 60, 80}, {5, 18, 33, 47, 90}, {9, 29, 39, 59, 79}}};
    const ClaimedCard card{{12, 3}, rows};
    auto draw = [](int number) { return WriteGame{key("123456"), "Spil", std::to_string(number), "20:00:00", ""}; };
    commitAll(store, {draw(1), draw(12), draw(25), draw(60)});

    struct Case {
        const char* name;
        std::vector<Command> batch;
        std::optional<int> rows;
        const char* record;
    };
    const Case cases[] = {
        {"the last number of the first row in the same batch, before the claim",
         {draw(80), AddClaim{key("123456"), "Anna", card}}, 1, "Anna · 0012-3 · 1 række"},
        {"a draw after the claim in the same batch does not count",
         {AddClaim{key("123456"), "Bo", card, HallLanguage::english}, draw(5), draw(18), draw(33), draw(47), draw(90)}, 1,
         "Bo · 0012-3 · 1 row"},
        {"now two rows", {AddClaim{key("123456"), "Cy", card, HallLanguage::norwegian}}, 2, "Cy · 0012-3 · 2 rekker"},
        {"a new game first", {WriteGame{key("123456"), "Nyt spil", "00", "Nyt spil", ""}, AddClaim{key("123456"), "Di", card}}, 0,
         "Di · 0012-3 · ingen række"},
        {"a wrong code", {AddClaim{key("123456"), "Ea", ClaimedCard{{12, 3}, std::nullopt}}}, std::nullopt,
         "Ea · 0012-3 · forkert kode, tjek pladen"},
    };
    for (const auto& c : cases) {
        auto batch = commitAll(store, c.batch);
        const auto claim = std::find_if(c.batch.begin(), c.batch.end(),
                                        [](const Command& command) { return std::holds_alternative<AddClaim>(command); });
        const CommandOutcome& outcome = batch.outcomes.at(static_cast<std::size_t>(claim - c.batch.begin()));
        EXPECT_EQ(outcome.result, CommandResult::done) << c.name;
        ASSERT_TRUE(outcome.verdict) << c.name;
        EXPECT_EQ(outcome.verdict->rows, c.rows) << c.name;
        const std::string stored = shoutsOf(store, "123456").back().info2;
        EXPECT_EQ(stored, c.record) << c.name;
        EXPECT_TRUE(stored.ends_with(" · " + outcome.verdict->text)) << c.name;
    }

    // Without a card the name goes in with the words for no card; a claim for a game without
    // record has no verdict.
    auto last = commitAll(store, {AddClaim{key("123456"), "Fie", std::nullopt, HallLanguage::norwegian}, AddClaim{key("654321"), "Gus", card}});
    EXPECT_EQ(last.outcomes, (std::vector<CommandOutcome>{{CommandResult::done, std::nullopt},
                                                          {CommandResult::noSuchGame, std::nullopt}}));
    EXPECT_EQ(shoutsOf(store, "123456").back().info2, "Fie · uten brett");
}

// A transaction given up, after any number of its commands, leaves no trace, and the next
// commit's revision follows the last one that was made.
TYPED_TEST(GameStoreTest, RollbackLeavesTheStoreAsItWas) {
    GameStore& store = *this->store;
    commitAll(store, {WriteGame{key("123456"), "Spil", "5", "20:00:00", "før"}, AddClaim{key("123456"), "Anna"}});
    const GameSnapshot before = snapshotOf(store, "123456");
    const std::vector<Command> commands{WriteGame{key("123456"), "Spil", "6", "20:00:09", "efter"}, AddClaim{key("123456"), "Bo"},
                                        DeleteGame{key("123456")}, UpdateGame{key("222222"), "Klar", "", ""}};
    for (std::size_t applied = 0; applied <= commands.size(); ++applied) {
        ASSERT_TRUE(store.begin(2000).ok());
        for (std::size_t i = 0; i < applied; ++i) ASSERT_TRUE(store.apply(commands[i]).ok());
        store.rollback();
        EXPECT_EQ(snapshotOf(store, "123456").game, before.game) << applied;
        EXPECT_EQ(snapshotOf(store, "123456").revision, before.revision) << applied;
        EXPECT_FALSE(snapshotOf(store, "222222").game.has_value()) << applied;
        EXPECT_EQ(shoutsOf(store, "123456").size(), 1u) << applied;
    }
    store.rollback();  // with nothing open: harmless
    EXPECT_EQ(commitAll(store, {UpdateGame{key("123456"), "Pause", "5", ""}}).revision, before.revision + 1);
}

}  // namespace
}  // namespace banko::server::test
