/*
 * Checks the fakes the other tests run on: the clock's wall time rolling across day, month and
 * year ends while only advance moves its steady seconds, the HTTP client holding each request
 * until the test answers it by index and running callbacks only when the main queue is drained,
 * and the settings store keeping the old value when a write fails.
 */
#include "platform/fake/Fakes.h"

#include <gtest/gtest.h>

namespace banko {
namespace {

TEST(FakeClock, MovesTheWallClockAcrossMidnightMonthAndYearEnds) {
    struct Case {
        LocalDateTime start;
        int64_t seconds;
        LocalDateTime expected;
    };
    // Cases: one second past midnight, fifteen seconds across a year end, a whole day from 28
    // February in the leap year 2028 landing on the 29th, and one second back from 1 March 2026 to
    // 28 February, as 2026 is not a leap year.
    const Case cases[] = {
        {{2026, 12, 13, 23, 59, 59}, 1, {2026, 12, 14, 0, 0, 0}},
        {{2026, 12, 31, 23, 59, 50}, 15, {2027, 1, 1, 0, 0, 5}},
        {{2028, 2, 28, 12, 0, 0}, 86400, {2028, 2, 29, 12, 0, 0}},
        {{2026, 3, 1, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        FakeClock clock;
        clock.set(c.start);
        clock.stepWallClock(c.seconds);
        const LocalDateTime t = clock.now();
        // std::tie compares all six fields in one expectation, so a failure prints both tuples
        // side by side.
        EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                           c.expected.second));
    }
}

TEST(FakeClock, OnlyPassingTimeMovesTheSteadyClock) {
    FakeClock clock;
    const int64_t start = clock.steadySeconds();
    clock.advance(90);
    EXPECT_EQ(clock.steadySeconds(), start + 90);
    // advance moves the wall clock as well, so 90 seconds read as minute 1.
    EXPECT_EQ(clock.now().minute, 1);
    // Stepping, setting the time of day and setting the date move only the wall clock; the steady
    // seconds stay at start + 90.
    clock.stepWallClock(-3600);
    clock.setTimeOfDay(3, 0, 0);
    clock.set({2027, 1, 1, 0, 0, 0});
    EXPECT_EQ(clock.steadySeconds(), start + 90);
    EXPECT_EQ(clock.now().year, 2027);
}

TEST(FakeClock, DaysSinceEpochCountsCalendarDays) {
    EXPECT_EQ((LocalDateTime{1970, 1, 1}.daysSinceEpoch()), 0);
    // 11017 days: 30 years to 2000 with 7 leap days (1972 to 1996) give 10957, plus 31 + 29 for
    // January and February of the leap year 2000.
    EXPECT_EQ((LocalDateTime{2000, 3, 1}.daysSinceEpoch()), 11017);
    EXPECT_EQ((LocalDateTime{2026, 12, 14}.daysSinceEpoch()) - (LocalDateTime{2026, 12, 13}.daysSinceEpoch()), 1);
}

TEST(FakeHttpClient, AnswersInAnyOrderThroughTheMainQueue) {
    FakeMainQueue queue;
    FakeHttpClient http(queue);
    std::vector<std::string> seen;
    http.send({"https://x/a", "POST", {}, "1"},
              [&](const HttpResult& r) { seen.push_back("a:" + r.body.value_or("-")); });
    http.send({"https://x/b", "POST", {}, "2"},
              [&](const HttpResult& r) { seen.push_back("b:" + r.error.value_or("")); });

    // Answers go by send index, so the second request is answered first; a 200 reply with no body
    // shows as "-" in the first callback.
    http.respond(1, HttpResult::failure("timeout"));
    http.respond(0, HttpResult::reply(200, std::nullopt));
    EXPECT_TRUE(seen.empty()) << "nothing runs before the main queue is drained";
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"b:timeout", "a:-"}));
    EXPECT_EQ(http.sentTo("/b").size(), 1u);
}

TEST(FakeSettingsStore, FailedWriteChangesNothing) {
    FakeSettingsStore store;
    store.writeText("k", "old");
    store.failWrites = true;
    EXPECT_FALSE(store.writeText("k", "new"));
    EXPECT_EQ(store.read("k"), StoredValue::ofText("old"));
    EXPECT_EQ(store.read("missing").kind, StoredValue::Kind::Missing);
}

}  // namespace
}  // namespace banko
