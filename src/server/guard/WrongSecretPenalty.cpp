// Slows down guessing of the callers' secret, per client.
#include "server/guard/WrongSecretPenalty.h"

#include <algorithm>

namespace banko::server {

WrongSecretPenalty::WrongSecretPenalty(std::size_t allowance, Clock::duration perFailure, std::size_t maxKeys)
    // A try is free while the penalty, with this try's own share, stays within the allowance.
    : slack_(perFailure * static_cast<long>(allowance > 0 ? allowance - 1 : 0)),
      perFailure_(perFailure),
      penaltyEnds_(maxKeys) {}

WrongSecretPenalty::Clock::duration WrongSecretPenalty::waitBeforeTry(const std::string& key, Clock::time_point now) {
    if (!anyFailure_.load(std::memory_order_acquire)) return Clock::duration::zero();
    std::lock_guard lock(mutex_);
    const Clock::time_point* ends = penaltyEnds_.find(key);
    if (!ends) return Clock::duration::zero();
    return std::max(Clock::duration::zero(), *ends - now - slack_);
}

bool WrongSecretPenalty::failed(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    anyFailure_.store(true, std::memory_order_release);
    Clock::time_point& ends = penaltyEnds_.use(key, [] { return Clock::time_point{}; });
    bool repeated = ends > now;
    ends = std::max(ends, now) + perFailure_;
    return repeated;
}

}  // namespace banko::server
