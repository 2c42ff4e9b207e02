// The game's rules: what each command does to a game, as every store carries it out.
#include "server/game/GameRules.h"
#include "server/support/GameKeys.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using test::key;

// The called list a write leaves behind [17, 42], by its last number.
struct CalledCase {
    // The number as the caller sends it: per the table below, 1 to 90 appends, 00 clears, and
    // empty, 0 or 91 leave the list as it was.
    std::string lastNumber;
    std::vector<int> after;
};

class WriteCalledList : public ::testing::TestWithParam<CalledCase> {};

TEST_P(WriteCalledList, ANumberAppendsDoubleZeroClearsAndNothingElseTouchesIt) {
    // effectOf turns the command into an effect without any store; a write must become SetRecord,
    // whose called part applyCalled plays onto the list.
    const Effect effect = effectOf(WriteGame{key("123456"), "Spil", GetParam().lastNumber, "20:00:00", ""});
    ASSERT_TRUE(std::holds_alternative<SetRecord>(effect));
    // Starting from 17, 42 makes both an append and a clear visible.
    std::vector<int> called{17, 42};
    applyCalled(called, std::get<SetRecord>(effect).called);
    EXPECT_EQ(called, GetParam().after) << "last number \"" << GetParam().lastNumber << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, WriteCalledList,
                         ::testing::Values(CalledCase{"00", {}}, CalledCase{"5", {17, 42, 5}},
                                           CalledCase{"90", {17, 42, 90}}, CalledCase{"", {17, 42}},
                                           CalledCase{"0", {17, 42}}, CalledCase{"91", {17, 42}}));

// Which effects change their game, given whether the store's step touched a row.
TEST(GameRules, OnlyRecordsSetAmendedOrRemovedChangeTheirGame) {
    // An AmendRecord amends only when its status, last number or message differs from the stored
    // record's; the same three values again are no change.
    const GameRecord stored{"123456", "Spil", "42", "20:00:00", "Hej", {42}};
    EXPECT_FALSE(amends(stored, AmendRecord{key("123456"), "Spil", "42", "Hej"})) << "the update of every second";
    EXPECT_TRUE(amends(stored, AmendRecord{key("123456"), "Spil", "42", "Kaffe"}));
    EXPECT_TRUE(amends(stored, AmendRecord{key("123456"), "Pause", "42", "Hej"}));
    EXPECT_TRUE(amends(stored, AmendRecord{key("123456"), "Spil", "43", "Hej"}));

    struct Case {
        Command command;
        bool touched;
        StepOutcome outcome;
    };
    // touched tells whether the store's step hit a row: a write changes its game even untouched,
    // an update or delete that touched nothing changes none, a claim on no row means no such game,
    // and clearing players or the probe never counts as a change.
    const std::vector<Case> cases{
        {WriteGame{key("123456"), "Spil", "5", "t", ""}, false, {CommandResult::done, true}},
        {UpdateGame{key("123456"), "Spil", "5", ""}, true, {CommandResult::done, true}},
        {UpdateGame{key("123456"), "Spil", "5", ""}, false, {CommandResult::done, false}},
        {DeleteGame{key("123456")}, true, {CommandResult::done, true}},
        {DeleteGame{key("123456")}, false, {CommandResult::done, false}},
        {DeletePlayers{key("123456")}, true, {CommandResult::done, false}},
        {AddClaim{key("123456"), "Anna"}, true, {CommandResult::done, false}},
        {AddClaim{key("123456"), "Anna"}, false, {CommandResult::noSuchGame, false}},
        {ProbeStore{}, true, {CommandResult::done, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Effect effect = effectOf(cases[i].command);
        const StepOutcome outcome = outcomeOf(effect, cases[i].touched);
        EXPECT_EQ(outcome.result, cases[i].outcome.result) << "case " << i;
        EXPECT_EQ(outcome.changedGame, cases[i].outcome.changedGame) << "case " << i;
        // Only an effect that changed its game is asked which one, and it must be the command's
        // key.
        if (outcome.changedGame) {
            EXPECT_EQ(*gameChangedBy(effect), key("123456")) << "case " << i;
        }
    }
}

// A claim reads the called numbers only when its card's code was right; its record is the shout.
TEST(GameRules, AClaimNeedsTheCalledNumbersOnlyForACardItCanCount) {
    const cards::Serial serial = *cards::parseSerial("0012-3");
    // Hand-made rows stand for a card whose code matched; whether a key would make them plays no
    // part here.
    const cards::CardRows rows{{{1, 11, 21, 31, 41}, {2, 12, 22, 32, 42}, {3, 13, 23, 33, 43}}};
    // needsCalled is true only when the claim carries rows; no card, or a wrong code, needs no
    // lookup of the called numbers.
    auto needs = [](const AddClaim& claim) { return std::get<RecordClaim>(effectOf(claim)).needsCalled; };
    EXPECT_FALSE(needs(AddClaim{key("123456"), "Anna"}));
    EXPECT_FALSE(needs(AddClaim{key("123456"), "Anna", ClaimedCard{serial, std::nullopt}})) << "a wrong code";
    EXPECT_TRUE(needs(AddClaim{key("123456"), "Anna", ClaimedCard{serial, rows}}));

    // claimEntry judges against the called numbers it is given: 1 11 21 31 41 is exactly the first
    // row, so the verdict counts one row.
    const auto entry =
        claimEntry(std::get<RecordClaim>(effectOf(AddClaim{key("123456"), "Anna", ClaimedCard{serial, rows}})),
                   {1, 11, 21, 31, 41});
    // info1 is the fixed shout, and info2 is the name, serial and verdict record text in Danish.
    EXPECT_EQ(entry.info1, "!!BANKO!!");
    EXPECT_EQ(entry.info2, "Anna \u00b7 0012-3 \u00b7 1 r\u00e6kke");
    ASSERT_TRUE(entry.verdict.has_value());
    EXPECT_EQ(entry.verdict->rows, 1);
}

}  // namespace
}  // namespace banko::server
