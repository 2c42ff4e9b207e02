// Limits how often one client address may post claims.
#include "server/ClaimLimiter.h"

namespace banko::server {

ClaimLimiter::ClaimLimiter(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

bool ClaimLimiter::allow(const std::string& client, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    auto& times = recent_[client];
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
    if (times.size() >= limit_) return false;
    times.push_back(now);
    return true;
}

// Drops addresses with no claim inside the window, so the table cannot grow without end.
void ClaimLimiter::forgetIdle(Clock::time_point now) {
    if (now - lastSweep_ < window_) return;
    lastSweep_ = now;
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it->second.empty() || now - it->second.back() >= window_)
            it = recent_.erase(it);
        else
            ++it;
    }
}

}  // namespace banko::server
