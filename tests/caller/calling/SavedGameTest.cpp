// The saved game: the game number made once, the restore of the two lists in every stored
// shape, and a store that refuses to write.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "caller/support/TestPlatform.h"

namespace banko {

// Lets gtest print a StoredValue in failure messages; it is found because it sits in the same
// namespace as the type.
void PrintTo(const StoredValue& v, std::ostream* os) {
    *os << "kind " << static_cast<int>(v.kind) << " text \"" << v.text << "\" ints [";
    for (int64_t n : v.ints) *os << n << ' ';
    *os << ']';
}

namespace {

using Ints = std::vector<int64_t>;
using Keys = std::vector<std::string>;

// Both ends are inclusive: range(1, 90) has 90 elements.
Ints range(int64_t from, int64_t to) {
    Ints v;
    for (int64_t n = from; n <= to; ++n) v.push_back(n);
    return v;
}

const Ints fullPool = range(1, 90);

// Each test gets a fresh fake platform, so stored values and recorded writes never carry over
// between tests.
class SavedGameTest : public ::testing::Test {
protected:
    FakePlatform p;
};

TEST_F(SavedGameTest, FirstLaunchMakesAGameNumberAndKeepsTheFreshPoolInMemory) {
    // The only value the fake random source hands out when a game number is asked for.
    p.random.rangeValues = {583021};
    test::CallerRun run(p);
    run.units().savedGame.restoreSavedGame();

    // One number is asked for, in the inclusive range 100000 to 999998, so it always has six
    // digits.
    EXPECT_EQ(p.random.rangesAsked, (std::vector<std::pair<int64_t, int64_t>>{{100000, 999998}}));
    EXPECT_EQ(run.g().strGameNo, "583021");
    EXPECT_EQ(p.defaults.read("deGameNO"), StoredValue::ofText("583021"));
    EXPECT_EQ(p.defaults.writes, Keys{"deGameNO"});  // the list keys wait for the first draw
    EXPECT_EQ(run.g().arrAllNumbers, fullPool);
    EXPECT_TRUE(run.g().arrUsedNumbers.empty());
    EXPECT_FALSE(run.g().boolRunning);
}

TEST_F(SavedGameTest, GameNumberIsMadeOnceAndReadBackAtEveryLaunch) {
    // Two values are queued but only the first is used, which shows that later launches never ask
    // again.
    p.random.rangeValues = {100000, 999998};
    {
        test::CallerRun first(p);
        first.units().savedGame.restoreSavedGame();
        EXPECT_EQ(first.g().strGameNo, "100000");
    }
    for (int launch = 0; launch < 3; ++launch) {
        test::CallerRun again(p);
        again.units().savedGame.restoreSavedGame();
        EXPECT_EQ(again.g().strGameNo, "100000");
    }
    EXPECT_EQ(p.random.rangesAsked.size(), 1u);
    EXPECT_EQ(p.defaults.writes, Keys{"deGameNO"});
}

// One stored shape of the game number: whether it must be replaced by a new one, and the number
// expected afterwards.
struct GameNoCase {
    const char* name;
    StoredValue stored;
    bool makesNew;
    const char* expected;
};

// Prints only the case name, keeping failure output short.
void PrintTo(const GameNoCase& c, std::ostream* os) { *os << c.name; }

class LoadGameNumber : public SavedGameTest, public ::testing::WithParamInterface<GameNoCase> {};

// Only a text is taken, as it stands; any other kind is replaced by a new number and stored.
TEST_P(LoadGameNumber, TakesATextAndReplacesAnythingElse) {
    // setRaw places any kind of value under the key, including kinds the code itself never writes.
    p.defaults.setRaw("deGameNO", GetParam().stored);
    p.random.rangeValues = {734512};
    test::CallerRun run(p);
    run.units().savedGame.loadGameNumber();

    EXPECT_EQ(run.g().strGameNo, GetParam().expected);
    if (GetParam().makesNew) {
        EXPECT_EQ(p.defaults.writes, Keys{"deGameNO"});
        EXPECT_EQ(p.defaults.read("deGameNO"), StoredValue::ofText("734512"));
    } else {
        EXPECT_TRUE(p.defaults.writes.empty());
        // A taken number costs neither a write nor a random draw.
        EXPECT_TRUE(p.random.rangesAsked.empty());
    }
}

// The last argument names each test after its case, so a failure reads as
// StoredKinds/LoadGameNumber.IntArray rather than a bare index.
INSTANTIATE_TEST_SUITE_P(StoredKinds, LoadGameNumber,
                         ::testing::Values(GameNoCase{"Missing", StoredValue::missing(), true, "734512"},
                                           GameNoCase{"SixDigitText", StoredValue::ofText("482913"), false, "482913"},
                                           GameNoCase{"TextWithLeadingZero", StoredValue::ofText("042913"), false,
                                                      "042913"},
                                           GameNoCase{"NumberObject", StoredValue::other(), true, "734512"},
                                           GameNoCase{"IntArray", StoredValue::ofInts({482913}), true, "734512"},
                                           GameNoCase{"MixedArray", StoredValue::mixedArray(), true, "734512"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One stored pair of lists, the called list and the pool, with the lists memory must hold after
// the restore.
struct RestoreCase {
    const char* name;
    StoredValue used;
    StoredValue all;
    Ints expectedAll;
    Ints expectedUsed;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreLists : public SavedGameTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreLists, TakesTheListsAsStored) {
    p.defaults.setRaw("deGameNO", StoredValue::ofText("111111"));
    // A missing case is left unset rather than written, so the key is truly absent from the store.
    if (GetParam().used.kind != StoredValue::Kind::Missing) p.defaults.setRaw("arrUsedNumbers", GetParam().used);
    if (GetParam().all.kind != StoredValue::Kind::Missing) p.defaults.setRaw("arrAllNumbers", GetParam().all);
    test::CallerRun run(p);
    // Leftovers in memory must not leak into the restored state.
    run.g().arrAllNumbers = {77};
    run.g().arrUsedNumbers = {66};
    run.units().savedGame.restoreSavedGame();

    EXPECT_EQ(run.g().arrAllNumbers, GetParam().expectedAll);
    EXPECT_EQ(run.g().arrUsedNumbers, GetParam().expectedUsed);
    // A restore only reads: even a replaced or defaulted list is not written back.
    EXPECT_TRUE(p.defaults.writes.empty());  // nothing is written back
    // The game always comes back stopped.
    EXPECT_FALSE(run.g().boolRunning);
}

const StoredValue missing = StoredValue::missing();
const StoredValue calledList = StoredValue::ofInts({12, 7, 88, 3});
const StoredValue pool = StoredValue::ofInts({1, 2, 4, 5, 6});

// A missing or non-array pool brings the full pool back and clears the called list; a pool array
// with a text element gives an empty pool and keeps the called list; a bad called list alone only
// empties the called list.
INSTANTIATE_TEST_SUITE_P(
    StoredShapes, RestoreLists,
    ::testing::Values(RestoreCase{"BothMissing", missing, missing, fullPool, {}},
                      RestoreCase{"BothStored", calledList, pool, pool.ints, calledList.ints},
                      RestoreCase{"PoolMissing", calledList, missing, fullPool, {}},
                      RestoreCase{"CalledMissing", missing, pool, pool.ints, {}},
                      RestoreCase{"PoolWithATextElement", calledList, StoredValue::mixedArray(), {}, calledList.ints},
                      RestoreCase{"CalledWithATextElement", StoredValue::mixedArray(), pool, pool.ints, {}},
                      RestoreCase{"CalledIsAText", StoredValue::ofText("12,7"), pool, pool.ints, {}},
                      RestoreCase{"CalledIsANumber", StoredValue::other(), pool, pool.ints, {}},
                      RestoreCase{"PoolIsAText", calledList, StoredValue::ofText("1,2"), fullPool, {}},
                      RestoreCase{"PoolIsANumber", calledList, StoredValue::other(), fullPool, {}},
                      RestoreCase{"BothMixed", StoredValue::mixedArray(), StoredValue::mixedArray(), {}, {}},
                      RestoreCase{
                          "FinishedGame", StoredValue::ofInts(range(1, 90)), StoredValue::ofInts({}), {}, range(1, 90)},
                      RestoreCase{"EmptyArraysAreNotMissing", StoredValue::ofInts({}), StoredValue::ofInts({}), {}, {}},
                      // Range, overlap and count are not checked.
                      RestoreCase{"NotValidated",
                                  StoredValue::ofInts({200, -1, 0}),
                                  StoredValue::ofInts({5, 5, 200}),
                                  {5, 5, 200},
                                  {200, -1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The called list is written before the pool, and "together" records that both keys went to the
// store in a single step.
TEST_F(SavedGameTest, SaveNumbersStoresCalledThenPoolInOneStep) {
    test::CallerRun run(p);
    run.g().arrUsedNumbers = {9, 4};
    run.g().arrAllNumbers = {1, 2, 3};
    run.units().savedGame.saveNumbers();
    EXPECT_EQ(p.defaults.writes, (Keys{"arrUsedNumbers", "arrAllNumbers"}));
    EXPECT_EQ(p.defaults.together, (std::vector<Keys>{{"arrUsedNumbers", "arrAllNumbers"}}));
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts({9, 4}));
    EXPECT_EQ(p.defaults.read("arrAllNumbers"), StoredValue::ofInts({1, 2, 3}));
}

TEST_F(SavedGameTest, ThirtyDrawsComeBackAfterARelaunchPaused) {
    Ints called;
    // The pool mirrors the game: each draw moves a number from it to the called list.
    Ints left = fullPool;
    {
        p.random.rangeValues = {654321};
        test::CallerRun run(p);
        run.units().savedGame.restoreSavedGame();
        // Draw from the middle and the ends so that the calling order differs from the pool's.
        for (int i = 0; i < 30; ++i) {
            // For i = 0 the index is 0 and 1 is called; for i = 1 it is 37 % 89 = 37, giving 39;
            // for i = 2 it is 74 % 88 = 74, giving 77.
            const size_t at = static_cast<size_t>((i * 37) % static_cast<int>(left.size()));
            called.push_back(left[at]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
            run.g().arrUsedNumbers = called;
            run.g().arrAllNumbers = left;
            // Saved after every draw, as in play, so only the last save is what the relaunch
            // reads.
            run.units().savedGame.saveNumbers();
        }
        // Set as running when the run ends; the relaunch still comes back paused.
        run.g().boolRunning = true;
    }
    test::CallerRun relaunch(p);
    relaunch.units().savedGame.restoreSavedGame();
    EXPECT_EQ(relaunch.g().strGameNo, "654321");
    // 90 − 30 = 60 numbers remain.
    EXPECT_EQ(relaunch.g().arrAllNumbers.size(), 60u);
    EXPECT_EQ(relaunch.g().arrAllNumbers, left);
    EXPECT_EQ(relaunch.g().arrUsedNumbers, called);
    EXPECT_FALSE(relaunch.g().boolRunning);
}

// A store that refuses every write: the game goes on in memory; the store keeps what it had.
TEST_F(SavedGameTest, FailedWritesLeaveTheGameRunningAndTheStoreAsItWas) {
    // These stored lists stand for an earlier game and must survive the failed writes unchanged.
    p.defaults.setRaw("arrUsedNumbers", StoredValue::ofInts({5}));
    p.defaults.setRaw("arrAllNumbers", StoredValue::ofInts({1, 2}));
    p.defaults.failWrites = true;
    // 222222 goes to the first launch, whose write fails, and 333333 to the relaunch, which has to
    // make a number again.
    p.random.rangeValues = {222222, 333333};
    {
        test::CallerRun run(p);
        run.units().savedGame.restoreSavedGame();
        EXPECT_EQ(run.g().strGameNo, "222222");
        run.g().arrUsedNumbers = {5, 2};
        run.g().arrAllNumbers = {1};
        run.units().savedGame.saveNumbers();
        // The failed write does not undo or alter the lists in memory.
        EXPECT_EQ(run.g().arrUsedNumbers, (Ints{5, 2}));
        // Each write is recorded even though the store refuses it.
        EXPECT_EQ(p.defaults.writes, (Keys{"deGameNO", "arrUsedNumbers", "arrAllNumbers"}));
    }
    // The game number made at the first launch never reached the store.
    EXPECT_EQ(p.defaults.read("deGameNO"), StoredValue::missing());
    EXPECT_EQ(p.defaults.read("arrUsedNumbers"), StoredValue::ofInts({5}));

    // Once the store works again, the next launch makes (and this time keeps) a game number.
    p.defaults.failWrites = false;
    test::CallerRun relaunch(p);
    relaunch.units().savedGame.restoreSavedGame();
    // With no stored number, the relaunch asks for a new one instead of reusing 222222.
    EXPECT_EQ(relaunch.g().strGameNo, "333333");
    EXPECT_EQ(relaunch.g().arrUsedNumbers, Ints{5});
    EXPECT_EQ(relaunch.g().arrAllNumbers, (Ints{1, 2}));
    EXPECT_EQ(p.defaults.read("deGameNO"), StoredValue::ofText("333333"));
}

}  // namespace
}  // namespace banko
