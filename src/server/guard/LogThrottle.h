// Lets a repeating log line through at most once per interval, counting the ones held back.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace banko::server {

// Not thread-safe: meant for one thread's own messages (the acceptor's).
class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LogThrottle(Clock::duration interval) : interval_(interval) {}

    // Nothing when this occurrence is to be held back; otherwise how many were held back
    // since the last one let through.
    std::optional<std::size_t> pass(Clock::time_point now = Clock::now()) {
        if (passedOnce_ && now - lastPassed_ < interval_) {
            ++heldBack_;
            return std::nullopt;
        }
        passedOnce_ = true;
        lastPassed_ = now;
        std::size_t held = heldBack_;
        heldBack_ = 0;
        return held;
    }

private:
    Clock::duration interval_;
    bool passedOnce_ = false;
    Clock::time_point lastPassed_{};
    std::size_t heldBack_ = 0;
};

}  // namespace banko::server
