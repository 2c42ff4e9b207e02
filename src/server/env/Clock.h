// The time as the server reads it, handed in so that a test can set it.
#pragma once

#include <chrono>
#include <cstdint>

namespace banko::server {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    // Thread-safe. Never goes back: for timeouts, windows and intervals.
    virtual TimePoint now() const = 0;
    // Thread-safe. Milliseconds since the Unix epoch: what stored changes are stamped with.
    virtual std::int64_t wallMs() const = 0;
};

// The system's own clocks.
class SystemClock : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    std::int64_t wallMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

}  // namespace banko::server
