// The per-address limit on claims.
#include "server/ClaimLimiter.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using std::chrono::seconds;

// Claims at t0 through t0+4 use up the budget. At t0+59 the claim at t0 is still inside the
// window; at t0+60 it has left, so one claim passes. That claim fills the budget again (t0+1 to
// t0+4 plus t0+60), so the second claim at t0+60 is refused.
TEST(ClaimLimiter, AllowsFivePerMinutePerAddress) {
    ClaimLimiter limiter(5, seconds(60));
    auto t0 = ClaimLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(i)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(10)));
    EXPECT_TRUE(limiter.allow("10.0.0.2", t0 + seconds(10))) << "another address has its own budget";
    // The first claim leaves the window at t0+60; a refused one did not count.
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(59)));
    EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(60)));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(60)));
}

// All five claims made at t0 are past the window by t0+200, and the refused claim at t0+30 was
// never counted, so five new claims pass.
TEST(ClaimLimiter, ForgetsQuietAddressesAndStartsAfresh) {
    ClaimLimiter limiter(5, seconds(60));
    auto t0 = ClaimLimiter::Clock::time_point{} + seconds(1000);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0));
    EXPECT_FALSE(limiter.allow("10.0.0.1", t0 + seconds(30)));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.allow("10.0.0.1", t0 + seconds(200)));
}

}  // namespace
}  // namespace banko::server
