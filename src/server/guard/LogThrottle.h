// Lets a repeating log line through at most once per interval, counting the ones held back.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

namespace banko::server {

// Not thread-safe: meant for one thread's own messages (the acceptor's).
class LogThrottle {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit LogThrottle(std::chrono::steady_clock::duration interval) : interval_(interval) {}

    // Nothing when this occurrence, at now, is to be held back; otherwise how many were held
    // back since the last one let through.
    std::optional<std::size_t> pass(TimePoint now) {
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
    std::chrono::steady_clock::duration interval_;
    bool passedOnce_ = false;
    TimePoint lastPassed_{};
    std::size_t heldBack_ = 0;
};

}  // namespace banko::server
