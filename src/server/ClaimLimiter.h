// Limits how often one client address may post claims.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace banko::server {

// Thread-safe sliding window: at most `limit` claims per address within `window`.
class ClaimLimiter {
public:
    using Clock = std::chrono::steady_clock;

    ClaimLimiter(std::size_t limit, Clock::duration window);

    // Counts a claim from client at now; false when it is over the limit (not counted then).
    bool allow(const std::string& client, Clock::time_point now = Clock::now());

private:
    void forgetIdle(Clock::time_point now);

    std::size_t limit_;
    Clock::duration window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> recent_;
    Clock::time_point lastSweep_{};
};

}  // namespace banko::server
