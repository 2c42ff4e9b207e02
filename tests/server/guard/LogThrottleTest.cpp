// A repeating log line let through at most once per interval.
#include "server/guard/LogThrottle.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using std::chrono::milliseconds;

// pass gives the number of calls held back since the last line it let through, or no value while
// holding one back.
TEST(LogThrottle, OneLinePerIntervalWithTheCountHeldBack) {
    LogThrottle throttle(std::chrono::seconds(1));
    auto t0 = LogThrottle::TimePoint{} + std::chrono::seconds(100);
    EXPECT_EQ(throttle.pass(t0), 0u);
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(throttle.pass(t0 + milliseconds(100 * i)).has_value()) << i;
    // Nine calls were held in the first second, so the call at 1000 ms passes with 9.
    EXPECT_EQ(throttle.pass(t0 + milliseconds(1000)), 9u);
    EXPECT_FALSE(throttle.pass(t0 + milliseconds(1500)).has_value());
    // Only the call at 1500 ms was held, giving 1; nothing is held after that, so 9000 ms reports
    // 0.
    EXPECT_EQ(throttle.pass(t0 + milliseconds(5000)), 1u);
    EXPECT_EQ(throttle.pass(t0 + milliseconds(9000)), 0u);
}

}  // namespace
}  // namespace banko::server
