// Limits how often one client may post claims, in this process's memory.
#pragma once

#include "server/guard/ClaimLimit.h"
#include "server/guard/LruTable.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace banko::server {

// Thread-safe sliding window: at most `limit` claims per key within `window`. The key is the
// caller's choice (a client address, or an address with a name). Memory is bounded: at most
// `maxKeys` keys are remembered, each with a ring of `limit` times; when the table is full
// the key used longest ago is forgotten, which at worst gives that client a fresh budget.
// Several nodes keep one limit in their shared database instead (PostgresClaimLimit).
class ClaimLimiter : public ClaimLimit {
public:
    using Clock = std::chrono::steady_clock;

    ClaimLimiter(std::size_t limit, Clock::duration window, std::size_t maxKeys = 50000);

    bool allow(const std::string& key) override { return allow(key, Clock::now()); }
    // Counts a claim under key at now; false when it is over the limit (not counted then).
    bool allow(const std::string& key, Clock::time_point now);

    std::size_t keys();

private:
    // The times of the key's last `limit` claims, oldest at `next` once the ring is full.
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
