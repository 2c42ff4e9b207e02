// Tests of the small Qt services: clock, random numbers, log, main queue and timer.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <chrono>
#include <ctime>
#include <limits>
#include <set>
#include <thread>

#include "QtTestSupport.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtRandom.h"
#include "platform/qt/QtRepeatingTimer.h"
#include "platform/qt/StdoutLog.h"

namespace banko {
namespace {

using test::onMainThread;
using test::spinUntil;

// std::tm counts years from 1900 and months from zero, so tm_mon 0 becomes month 1 here; the other
// fields carry over as they are.
LocalDateTime fromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Compares all six fields one by one, down to the second; there is no tolerance.
bool sameTime(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

TEST(QtClockTest, AgreesWithTheCLibraryLocalTime) {
    // Read the C library's local time on both sides; retry if a second boundary fell
    // between, so the comparison is exact.
    QtClock clock;
    // Five tries are enough unless the second changes on every try, and then the test fails below.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        const LocalDateTime ours = clock.now();
        std::time_t after = std::time(nullptr);
        // A changed second means the clock's reading could belong to either side, so this try
        // proves nothing.
        if (before != after) continue;
        std::tm tm{};
        // localtime_r converts the same instant the clock was read in, using the process's local
        // time zone.
        localtime_r(&before, &tm);
        EXPECT_TRUE(sameTime(ours, fromTm(tm))) << ours.year << "-" << ours.month << "-" << ours.day << " " << ours.hour
                                                << ":" << ours.minute << ":" << ours.second;
        return;
    }
    FAIL() << "the second kept changing";
}

// The steady clock is the system's monotonic one, counted in whole seconds.
TEST(QtClockTest, SteadySecondsFollowTheMonotonicClock) {
    using namespace std::chrono;
    QtClock clock;
    // Both bounds are truncated to whole seconds, just as the clock's value is, so a match must
    // fall between them.
    const int64_t before = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
    const int64_t ours = clock.steadySeconds();
    const int64_t after = duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
    EXPECT_GE(ours, before);
    EXPECT_LE(ours, after);
}

TEST(QtRandomTest, UniformBelowStaysBelowTheBoundAndReachesEveryValue) {
    QtRandom random;
    // A bound of 1 leaves only one possible value, zero.
    EXPECT_EQ(random.uniformBelow(1), 0u);
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = random.uniformBelow(90);
        ASSERT_LT(v, 90u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 90u);  // missing one in 2000 draws has odds of about 1e-8
}

TEST(QtRandomTest, UniformInRangeKeepsToClosedRanges) {
    QtRandom random;
    constexpr int64_t lo = std::numeric_limits<int64_t>::min();
    constexpr int64_t hi = std::numeric_limits<int64_t>::max();
    // The ranges cover a single value, negatives, a six-digit span and both ends of int64; for
    // {lo, hi} the width overflows signed arithmetic.
    const std::vector<std::pair<int64_t, int64_t>> ranges = {{5, 5},       {-3, 3},  {100000, 999999}, {lo, lo + 1},
                                                             {hi - 1, hi}, {lo, hi}, {-1, hi}};
    for (const auto& [low, high] : ranges) {
        SCOPED_TRACE(std::to_string(low) + ".." + std::to_string(high));
        std::set<int64_t> seen;
        for (int i = 0; i < 500; ++i) {
            const int64_t v = random.uniformInRange(low, high);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            seen.insert(v);
        }
        // Narrow ranges are covered in full; wide ones at least vary.
        const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
        // The span is taken in unsigned arithmetic: {-3, 3} gives 6, so 7 values are expected, and
        // {lo, hi} gives 2^64−1, which takes the wide branch.
        if (span < 10) {
            EXPECT_EQ(seen.size(), span + 1);
        } else {
            // 500 draws from a wide range should almost never repeat, so more than 400 distinct
            // values shows the draws vary.
            EXPECT_GT(seen.size(), 400u);
        }
    }
}

TEST(StdoutLogTest, WritesOneFlushedLinePerCall) {
    StdoutLog log;
    // Capture starts before the first line, so every byte the log writes is compared.
    testing::internal::CaptureStdout();
    log.line("Failed to download data");
    log.line("two\nparts\r\nhere");
    log.line("");
    // Each newline and carriage return inside a message becomes a space, so "\r\n" becomes two
    // spaces; an empty message still ends its line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to download data\ntwo parts  here\n\n");
}

TEST(QtMainQueueTest, RunsWorkLaterOnTheMainThreadInTheOrderPosted) {
    QtMainQueue queue;
    std::vector<int> ran;
    bool allOnMain = true;
    for (int i = 0; i < 5; ++i) {
        queue.post([&, i] {
            allOnMain = allOnMain && onMainThread();
            ran.push_back(i);
            // Work posted by work runs after what was already queued.
            if (i == 0) queue.post([&] { ran.push_back(100); });
        });
    }
    // Nothing can have run yet, because this thread has not gone back to processing events.
    EXPECT_TRUE(ran.empty()) << "post must not run the work itself";
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 6; }));
    // The value 100 comes last because it was posted while item 0 ran, after items 1 to 4 were
    // already queued.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 100}));
    EXPECT_TRUE(allOnMain);
}

TEST(QtMainQueueTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInEachThreadsOrder) {
    QtMainQueue queue;
    constexpr int perThread = 200;
    std::vector<std::pair<int, int>> ran;  // touched on the main thread only
    std::atomic<bool> offMain{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                queue.post([&, t, i] {
                    if (!onMainThread()) offMain = true;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    // Joining first means every post has been made before the main thread waits for the results.
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 3 * perThread; }));
    EXPECT_FALSE(offMain);
    // next[t] is the index thread t should show next; threads may interleave freely, but each
    // thread's own order must hold.
    std::vector<int> next(3, 0);
    for (const auto& [t, i] : ran) {
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
        ++next[t];
    }
}

TEST(QtRepeatingTimerTest, EachScheduleRepeatsOnItsOwnUntilTheOwnerGoes) {
    int fast = 0;
    int slow = 0;
    bool offMain = false;
    {
        // The timer lives only inside this block, so leaving the block ends both schedules.
        QtRepeatingTimer timer;
        timer.scheduleRepeating(0.005, [&] {
            offMain = offMain || !onMainThread();
            ++fast;
        });
        timer.scheduleRepeating(0.02, [&] { ++slow; });
        // Two scheduleRepeating calls give two separate timers rather than one that replaces the
        // other.
        EXPECT_EQ(timer.timerCount(), 2u);
        ASSERT_TRUE(spinUntil([&] { return fast >= 5 && slow >= 2; }));
    }
    EXPECT_FALSE(offMain);
    // Once the owner is gone, no timer fires again.
    const int fastAtEnd = fast;
    const int slowAtEnd = slow;
    // A 60 ms pause that keeps processing events would let the 5 ms schedule fire several times if
    // it had survived.
    QDeadlineTimer pause(60);
    while (!pause.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fast, fastAtEnd);
    EXPECT_EQ(slow, slowAtEnd);
}

}  // namespace
}  // namespace banko
