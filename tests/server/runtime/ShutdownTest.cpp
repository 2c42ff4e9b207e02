// The shutdown on SIGTERM or SIGINT: its first steps on the first loop, then the loops end, by
// themselves or, when something holds one, by the watchdog.
#include "server/runtime/Shutdown.h"

#include "server/support/TestEnv.h"

#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>

#include <csignal>

namespace banko::server {
namespace {

TEST(Shutdown, ASignalRunsTheFirstStepsAndTheLoopsEndByThemselves) {
    test::RecordingLog log;
    IoThreads threads(2, log);
    int begun = 0;
    // A grace far longer than any test: the loops must end without the watchdog.
    Shutdown shutdown(threads, [&] { ++begun; }, std::chrono::hours(1));
    std::raise(SIGINT);
    threads.run();
    shutdown.loopsEnded();
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(shutdown.begun());
}

TEST(Shutdown, TheWatchdogEndsTheLoopsAClientStillHolds) {
    test::RecordingLog log;
    IoThreads threads(2, log);
    // Work that never ends by itself, as a client that keeps a reply from leaving.
    auto held = boost::asio::make_work_guard(*threads.contexts()[1]);
    Shutdown shutdown(threads, [] {}, std::chrono::milliseconds(50));
    std::raise(SIGTERM);
    threads.run();  // returns only once the watchdog has stopped the held loop
    shutdown.loopsEnded();
    EXPECT_TRUE(shutdown.begun());
    EXPECT_TRUE(threads.contexts()[1]->stopped());
}

}  // namespace
}  // namespace banko::server
