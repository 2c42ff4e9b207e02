// Limits how often one key may act within a sliding window, in this process's memory.
#include "server/guard/RateLimiter.h"

namespace banko::server {

RateLimiter::RateLimiter(std::size_t limit, Clock::duration window, std::size_t maxKeys)
    : limit_(limit < 1 ? 1 : limit), window_(window), recent_(maxKeys) {}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Ring& ring = recent_.use(key, [&] { return Ring{std::make_unique<Clock::time_point[]>(limit_)}; });
    // Full ring: the slot about to be overwritten holds the oldest of the last `limit` claims.
    if (ring.used == limit_ && now - ring.times[ring.next] < window_) return false;
    ring.times[ring.next] = now;
    ring.next = (ring.next + 1) % limit_;
    if (ring.used < limit_) ++ring.used;
    return true;
}

std::size_t RateLimiter::keys() {
    std::lock_guard lock(mutex_);
    return recent_.size();
}

}  // namespace banko::server
