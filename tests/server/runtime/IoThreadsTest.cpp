// The I/O threads carry on past a handler that throws.
#include "server/runtime/IoThreads.h"

#include "server/support/TestEnv.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace banko::server {
namespace {

TEST(IoThreads, AHandlerThatThrowsDoesNotEndItsLoop) {
    test::RecordingLog log;
    IoThreads threads(3, log);
    std::atomic<int> ranAfterwards{0};
    for (auto* context : threads.contexts()) {
        boost::asio::post(*context, [] { throw std::length_error("field value too large"); });
        boost::asio::post(*context, [] { throw 42; });
        boost::asio::post(*context, [&] { ++ranAfterwards; });
    }
    threads.releaseWork();
    threads.run();  // returns once every loop has run out of work
    EXPECT_EQ(ranAfterwards, 3);
    EXPECT_TRUE(log.mentions("a connection failed: field value too large"));
}

}  // namespace
}  // namespace banko::server
