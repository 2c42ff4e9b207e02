// Limits how often one key may act within a sliding window, in this process's memory.
#pragma once

#include "server/guard/KeyedLimit.h"
#include "server/guard/LruTable.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace banko::server {

// Thread-safe sliding window: at most `limit` uses per key within `window`. Memory is bounded:
// at most `maxKeys` keys are remembered, each with a ring of `limit` times; when the table is
// full the key used longest ago is forgotten, which at worst gives that key a fresh budget.
class RateLimiter : public KeyedLimit {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(std::size_t limit, Clock::duration window, std::size_t maxKeys = 50000);

    bool allow(const std::string& key) override { return allow(key, Clock::now()); }
    // Counts a use of key at now; false when it is over the limit (not counted then).
    bool allow(const std::string& key, Clock::time_point now);

    std::size_t keys();

private:
    // The times of the key's last `limit` uses, oldest at `next` once the ring is full.
    struct Ring {
        std::unique_ptr<Clock::time_point[]> times;
        std::size_t used = 0;
        std::size_t next = 0;
    };

    std::size_t limit_;
    Clock::duration window_;
    std::mutex mutex_;
    LruTable<Ring> recent_;
};

}  // namespace banko::server
