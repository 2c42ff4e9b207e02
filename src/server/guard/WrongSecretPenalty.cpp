// Slows down guessing of the callers' secret, per client.
#include "server/guard/WrongSecretPenalty.h"

#include <algorithm>

namespace banko::server {

WrongSecretPenalty::WrongSecretPenalty(std::size_t allowance, Duration perFailure, std::size_t maxKeys)
    // A try is free while the penalty, with this try's own share, stays within the allowance.
    : slack_(perFailure * static_cast<long>(allowance > 0 ? allowance - 1 : 0)),
      perFailure_(perFailure),
      penaltyEnds_(maxKeys) {}

WrongSecretPenalty::Duration WrongSecretPenalty::waitBeforeTry(const std::string& key, TimePoint now) {
    if (!anyFailure_.load(std::memory_order_acquire)) return Duration::zero();
    std::lock_guard lock(mutex_);
    const TimePoint* ends = penaltyEnds_.find(key);
    if (!ends) return Duration::zero();
    return std::max(Duration::zero(), *ends - now - slack_);
}

bool WrongSecretPenalty::failed(const std::string& key, TimePoint now) {
    std::lock_guard lock(mutex_);
    anyFailure_.store(true, std::memory_order_release);
    TimePoint& ends = penaltyEnds_.use(key, [] { return TimePoint{}; });
    bool repeated = ends > now;
    ends = std::max(ends, now) + perFailure_;
    return repeated;
}

}  // namespace banko::server
