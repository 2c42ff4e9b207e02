// The server's clock and log for tests: time passes only when the test moves it, and every line
// logged is kept for the test to read.
#pragma once

#include "server/env/ServerEnv.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace banko::server::test {

// Thread-safe. Starts at an arbitrary fixed time and stands still until advanced.
class ManualClock : public Clock {
public:
    TimePoint now() const override { return TimePoint(std::chrono::nanoseconds(nanos_.load())); }
    std::int64_t wallMs() const override { return kWallStartMs + nanos_.load() / 1'000'000; }
    void advance(std::chrono::steady_clock::duration by) {
        nanos_ += std::chrono::duration_cast<std::chrono::nanoseconds>(by).count();
    }

private:
    static constexpr std::int64_t kWallStartMs = 1'800'000'000'000;  // in 2027
    std::atomic<std::int64_t> nanos_{1'000'000'000'000};
};

// Thread-safe. Keeps every line, info and error alike.
class RecordingLog : public Log {
public:
    void info(std::string_view line) override { keep(line); }
    void error(std::string_view line) override { keep(line); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // True when some line holds text.
    bool mentions(std::string_view text) const {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    void keep(std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A clock and a log of a test's own, handed to the server's parts as their environment.
struct TestEnv {
    ManualClock clock;
    RecordingLog log;
    ServerEnv env() { return {clock, log}; }
};

}  // namespace banko::server::test
