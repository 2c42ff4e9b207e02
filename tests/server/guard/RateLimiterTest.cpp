// The sliding-window limit per key, and the bound on what it remembers.
#include "server/guard/RateLimiter.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using std::chrono::seconds;

TEST(RateLimiter, AllowsFivePerMinutePerAddress) {
    RateLimiter limiter(5, seconds(60));
    auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(i)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(10)));
    EXPECT_TRUE(limiter.allow("10.0.0.2", t0 + seconds(10))) << "another address has its own budget";
    // The first claim leaves the window at t0+60; a refused one did not count.
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(59)));
    EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(60)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(60)));
}

TEST(RateLimiter, ForgetsQuietAddressesAndStartsAfresh) {
    RateLimiter limiter(5, seconds(60));
    auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(30)));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(200)));
}

TEST(RateLimiter, EachClaimLeavesTheWindowOnItsOwn) {
    RateLimiter limiter(5, seconds(60));
    auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("k", t0 + seconds(10 * i)));
    EXPECT_FALSE(limiter.allow("k", t0 + seconds(59)));
    EXPECT_TRUE(limiter.allow("k", t0 + seconds(60)));   // the claim at t0 has left
    EXPECT_FALSE(limiter.allow("k", t0 + seconds(61)));  // the one at t0+10 has not
    EXPECT_TRUE(limiter.allow("k", t0 + seconds(70)));
}

TEST(RateLimiter, RemembersAtMostMaxKeysAndForgetsTheLeastRecentlyUsed) {
    RateLimiter limiter(2, seconds(60), 3);
    auto t0 = RateLimiter::Clock::time_point{} + seconds(1000);
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_TRUE(limiter.allow(key, t0));
        EXPECT_TRUE(limiter.allow(key, t0));
    }
    EXPECT_FALSE(limiter.allow("a", t0)) << "a is used again, so b is now the oldest";
    EXPECT_TRUE(limiter.allow("d", t0));
    EXPECT_EQ(limiter.keys(), 3u);
    EXPECT_FALSE(limiter.allow("a", t0)) << "a was kept";
    EXPECT_FALSE(limiter.allow("c", t0)) << "c was kept";
    EXPECT_TRUE(limiter.allow("b", t0)) << "b was forgotten and starts afresh";
    for (int i = 0; i < 100000; ++i) limiter.allow("x" + std::to_string(i), t0);
    EXPECT_EQ(limiter.keys(), 3u);
}

}  // namespace
}  // namespace banko::server
