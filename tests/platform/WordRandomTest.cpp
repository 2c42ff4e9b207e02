// Uniform integers from random words: only the bits a range needs, drawn again past its end.
#include "platform/WordRandom.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/fake/Fakes.h"

namespace banko {
namespace {

// Hands out the words of the script, in order; counts what it handed out.
class ScriptedWords : public WordRandom {
public:
    // Each nextWord pops the front word, so the script must hold one word for each draw the case
    // expects.
    explicit ScriptedWords(std::deque<uint64_t> words) : words(std::move(words)) {}
    std::deque<uint64_t> words;
    int drawn = 0;

protected:
    uint64_t nextWord() override {
        ++drawn;
        const uint64_t word = words.front();
        words.pop_front();
        return word;
    }
};

TEST(WordRandom, KeepsOnlyTheBitsOfTheRangeAndDrawsAgainPastItsEnd) {
    struct Case {
        const char* what;
        std::deque<uint64_t> words;
        uint32_t bound;
        uint32_t expected;
        int drawn;
    };
    // For a bound of 90 the range 0..89 needs seven bits, so 0xffffff05 keeps its low seven bits,
    // 5, while 127 and 90 lie at or past 90 and are drawn again; 0xff under bound 64 keeps six
    // bits, 63.
    const std::vector<Case> cases = {
        {"below 90: seven bits", {0xffffff05}, 90, 5, 1},
        {"127 and 90 overshoot 89", {127, 90, 89}, 90, 89, 3},
        {"high bits are dropped, not folded", {0x100 | 42}, 90, 42, 1},
        {"a bound of one needs no bits", {0xffffffffffffffff}, 1, 0, 1},
        {"a power of two never overshoots", {0xff}, 64, 63, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedWords random(c.words);
        EXPECT_EQ(random.uniformBelow(c.bound), c.expected);
        EXPECT_EQ(random.drawn, c.drawn);
    }
}

TEST(WordRandom, RangesReachBothEndsEvenAcrossTheWholeWord) {
    constexpr int64_t lo = std::numeric_limits<int64_t>::min();
    constexpr int64_t hi = std::numeric_limits<int64_t>::max();
    // The full int64 range spans every word, so word 0 gives the minimum and all ones the maximum.
    EXPECT_EQ(ScriptedWords({0}).uniformInRange(lo, hi), lo);
    EXPECT_EQ(ScriptedWords({~uint64_t{0}}).uniformInRange(lo, hi), hi);
    EXPECT_EQ(ScriptedWords({0}).uniformInRange(100000, 999998), 100000);
    // 899998 needs 20 bits; 0xfffff overshoots, 899998 is the top.
    EXPECT_EQ(ScriptedWords({0xfffff, 899998}).uniformInRange(100000, 999998), 999998);
    // A range of one value gives -3 whatever the word.
    EXPECT_EQ(ScriptedWords({7}).uniformInRange(-3, -3), -3);
}

TEST(SeededRandom, OneSeedGivesOneSequenceOfDraws) {
    auto draws = [](uint64_t seed) {
        SeededRandom random(seed);
        std::vector<int64_t> out{random.uniformInRange(100000, 999998)};
        // Draws from bounds 90 down to 1, so the comparison covers every bit width those bounds
        // need.
        for (uint32_t pool = 90; pool > 0; --pool) out.push_back(random.uniformBelow(pool));
        return out;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
    // Every index of a pool comes up.
    SeededRandom random(7);
    std::set<uint32_t> seen;
    // With 2000 draws from 90 a missing index is very unlikely, and the fixed seed 7 gives the
    // same set each run.
    for (int i = 0; i < 2000; ++i) seen.insert(random.uniformBelow(90));
    EXPECT_EQ(seen.size(), 90u);
    EXPECT_EQ(*seen.rbegin(), 89u);
}

}  // namespace
}  // namespace banko
