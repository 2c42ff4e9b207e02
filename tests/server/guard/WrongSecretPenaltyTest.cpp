// The penalty for wrong secrets: a burst of tries, then one a second, per client.
#include "server/guard/WrongSecretPenalty.h"

#include <gtest/gtest.h>

namespace banko::server {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using TimePoint = WrongSecretPenalty::TimePoint;
using Duration = WrongSecretPenalty::Duration;

// Burst 5, interval 1 s. failed returns whether the failure repeats an earlier one, so the very
// first returns false.
TEST(WrongSecretPenalty, GivesABurstThenOneTryPerSecond) {
    WrongSecretPenalty penalty(5, seconds(1));
    auto t0 = TimePoint{} + seconds(1000);
    EXPECT_FALSE(penalty.failed("a", t0)) << "a first wrong secret is no repeat";
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(penalty.waitBeforeTry("a", t0), Duration::zero()) << i;
        EXPECT_TRUE(penalty.failed("a", t0)) << i;
    }
    // Five failures at t0 use up the burst; the next try waits a full second, and 400 ms later 600
    // ms remain.
    EXPECT_EQ(penalty.waitBeforeTry("a", t0), seconds(1));
    EXPECT_EQ(penalty.waitBeforeTry("a", t0 + milliseconds(400)), milliseconds(600));
    EXPECT_EQ(penalty.waitBeforeTry("a", t0 + seconds(1)), Duration::zero());
    // When the wait is over, one more failure costs another whole second, with no fresh burst.
    penalty.failed("a", t0 + seconds(1));
    EXPECT_EQ(penalty.waitBeforeTry("a", t0 + seconds(1)), seconds(1)) << "one more try costs a second";
    EXPECT_EQ(penalty.waitBeforeTry("b", t0), Duration::zero()) << "other keys are free";
}

TEST(WrongSecretPenalty, RunsDownWithTime) {
    WrongSecretPenalty penalty(5, seconds(1));
    auto t0 = TimePoint{} + seconds(1000);
    // Five failures at t0 and an interval of 1 s: after six quiet seconds none are left, and the
    // next failure counts as a first one.
    for (int i = 0; i < 5; ++i) penalty.failed("a", t0);
    EXPECT_GT(penalty.waitBeforeTry("a", t0), Duration::zero());
    EXPECT_FALSE(penalty.failed("a", t0 + seconds(6))) << "long after, a failure is a first one again";
    EXPECT_EQ(penalty.waitBeforeTry("a", t0 + seconds(6)), Duration::zero());
}

TEST(WrongSecretPenalty, KeepsAtMostMaxKeys) {
    // The third argument caps the tracked keys at 2; with a burst of 1, c's failure pushes out a,
    // the oldest, so a owes no wait while c does.
    WrongSecretPenalty penalty(1, seconds(1), 2);
    auto t0 = TimePoint{} + seconds(1000);
    penalty.failed("a", t0);
    penalty.failed("b", t0);
    penalty.failed("c", t0);
    EXPECT_EQ(penalty.waitBeforeTry("a", t0), Duration::zero()) << "the oldest key was forgotten";
    EXPECT_GT(penalty.waitBeforeTry("c", t0), Duration::zero());
}

}  // namespace
}  // namespace banko::server
