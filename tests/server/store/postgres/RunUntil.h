// Running an io_context in a test until what it waits for has happened.
#pragma once

#include <boost/asio/io_context.hpp>
#include <chrono>

namespace banko::server::test {

// Runs io on this thread until done() holds; false when it does not within 30 s.
template <class Done>
bool runUntil(boost::asio::io_context& io, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        io.run_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace banko::server::test
