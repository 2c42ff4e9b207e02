// The sliding-window limit per key, what it gives back, and how it bounds its memory.
#include "server/guard/RateLimiter.h"
#include "server/support/TestEnv.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using std::chrono::seconds;

const auto t0 = RateLimiter::TimePoint{} + seconds(1000);
// The tests hand every use its own time; the clock only tells the time of uses counted without one.
const test::ManualClock clock;

TEST(RateLimiter, AllowsFivePerMinutePerKey) {
    RateLimiter limiter(5, seconds(60), clock);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", "Anna", t0 + seconds(i)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", "Anna", t0 + seconds(10)));
    EXPECT_TRUE(limiter.allow("10.0.0.2", "Anna", t0 + seconds(10))) << "another address has its own budget";
    EXPECT_TRUE(limiter.allow("10.0.0.1", "Bo", t0 + seconds(10))) << "another name has its own budget";
    // The first use leaves the window at t0+60; a refused one did not count.
    EXPECT_FALSE(limiter.allow("10.0.0.1", "Anna", t0 + seconds(59)));
    EXPECT_TRUE(limiter.allow("10.0.0.1", "Anna", t0 + seconds(60)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", "Anna", t0 + seconds(60)));
}

TEST(RateLimiter, EachUseLeavesTheWindowOnItsOwn) {
    RateLimiter limiter(5, seconds(60), clock);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("k", "", t0 + seconds(10 * i)));
    EXPECT_FALSE(limiter.allow("k", "", t0 + seconds(59)));
    EXPECT_TRUE(limiter.allow("k", "", t0 + seconds(60)));   // the use at t0 has left
    EXPECT_FALSE(limiter.allow("k", "", t0 + seconds(61)));  // the one at t0+10 has not
    EXPECT_TRUE(limiter.allow("k", "", t0 + seconds(70)));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("k", "", t0 + seconds(200))) << "quiet for a window: afresh";
}

// A budget of failures counts each try before its outcome is known; a try that did not fail
// is given back, and only the latest use goes.
TEST(RateLimiter, AUseGivenBackFreesItsPlace) {
    RateLimiter limiter(2, seconds(60), clock);
    EXPECT_TRUE(limiter.allow("10.0.0.1", "", t0));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(limiter.allow("10.0.0.1", "", t0 + seconds(1))) << i;
        limiter.giveBack("10.0.0.1", "");
    }
    EXPECT_TRUE(limiter.allow("10.0.0.1", "", t0 + seconds(2)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", "", t0 + seconds(3)));
    EXPECT_TRUE(limiter.allow("10.0.0.1", "", t0 + seconds(60))) << "the use at t0 has left";
    limiter.giveBack("10.0.0.9", "");  // nothing to give back: no harm
    limiter.giveBack("10.0.0.1", "");
    limiter.giveBack("10.0.0.1", "");
    limiter.giveBack("10.0.0.1", "");
    EXPECT_EQ(limiter.keys(), 0u) << "a key with nothing left makes room";
}

// Cycling through more keys than the table holds must not wipe a key's count: a key with a use
// inside its window is kept, and new keys are refused instead, first past the client's own
// share, then past the total. Quiet keys make way.
TEST(RateLimiter, NeverForgetsAKeyInsideItsWindow) {
    RateLimiter limiter(2, seconds(60), clock, {3, 5});
    EXPECT_TRUE(limiter.allow("10.0.0.1", "0001-1", t0));
    EXPECT_TRUE(limiter.allow("10.0.0.1", "0001-1", t0));
    for (const char* serial : {"0001-2", "0001-3"}) EXPECT_TRUE(limiter.allow("10.0.0.1", serial, t0)) << serial;
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(limiter.allow("10.0.0.1", "0002-" + std::to_string(i % 6 + 1), t0 + seconds(1))) << i;
    EXPECT_FALSE(limiter.allow("10.0.0.1", "0001-1", t0 + seconds(2))) << "still limited";

    EXPECT_TRUE(limiter.allow("10.0.0.2", "0001-1", t0 + seconds(2)));
    EXPECT_TRUE(limiter.allow("10.0.0.3", "0001-1", t0 + seconds(2)));
    EXPECT_FALSE(limiter.allow("10.0.0.4", "0001-1", t0 + seconds(2))) << "the table is full of live keys";
    EXPECT_EQ(limiter.keys(), 5u);
    for (int i = 0; i < 100000; ++i) limiter.allow("x" + std::to_string(i), "", t0 + seconds(3));
    EXPECT_EQ(limiter.keys(), 5u);
    EXPECT_FALSE(limiter.allow("10.0.0.1", "0001-1", t0 + seconds(4))) << "still limited";

    // Once the first keys have been quiet for a window, they make way for new ones.
    EXPECT_TRUE(limiter.allow("10.0.0.4", "0001-1", t0 + seconds(61)));
    EXPECT_TRUE(limiter.allow("10.0.0.1", "0002-1", t0 + seconds(61)));
}

}  // namespace
}  // namespace banko::server
