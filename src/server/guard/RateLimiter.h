// Limits how often one client may act within a sliding window, in this process's memory.
#pragma once

#include "server/env/Clock.h"
#include "server/guard/KeyedLimit.h"
#include "server/guard/LruTable.h"

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace banko::server {

// Thread-safe sliding window: at most `limit` uses per key (a client with what it acts on) within
// `window`. A key with a use inside its window is never forgotten, since a forgotten key would
// start with a fresh allowance; so memory is bounded by refusing new keys instead: past
// `keysPerClient` live keys of one client, or `keys` in all. Quiet keys make way first.
class RateLimiter : public KeyedLimit {
public:
    using TimePoint = Clock::TimePoint;
    using Duration = std::chrono::steady_clock::duration;

    struct Bounds {
        std::size_t keysPerClient = 1000;
        std::size_t keys = 50000;
    };

    // clock tells the time of the uses allow(client, what) counts; it must outlive the limiter.
    RateLimiter(std::size_t limit, Duration window, const Clock& clock);  // with the default Bounds
    RateLimiter(std::size_t limit, Duration window, const Clock& clock, Bounds bounds);

    bool allow(const std::string& client, std::string_view what) override { return allow(client, what, clock_.now()); }
    void giveBack(const std::string& client, std::string_view what) override;
    // Counts a use at now; false when it is over the limit, or the key is new and may not be
    // kept (neither counted then).
    bool allow(const std::string& client, std::string_view what, TimePoint now);

    std::size_t keys();

private:
    // The times of the key's uses inside the window, oldest first; at most `limit`.
    using Uses = std::vector<TimePoint>;

    // Forgets, from the least recently used on, the keys with no use left inside the window.
    void forgetQuietKeys(TimePoint now);
    void forgetKey(const std::string& key);

    const std::size_t limit_;
    const Duration window_;
    const Clock& clock_;
    const Bounds bounds_;
    std::mutex mutex_;
    LruTable<Uses> recent_;  // by client + '\n' + what
    std::unordered_map<std::string, std::size_t> keysOfClient_;
};

}  // namespace banko::server
