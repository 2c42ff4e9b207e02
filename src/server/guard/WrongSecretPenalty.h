// Slows down guessing of the callers' secret, per client.
#pragma once

#include "server/guard/LruTable.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

namespace banko::server {

// Thread-safe. Each wrong secret from a key adds `perFailure` to the key's penalty, which
// runs down in real time. Past `allowance` failures' worth, the key's secrets must not even
// be checked: a guesser gets a burst of `allowance` tries and then one per `perFailure`,
// however many connections it opens. At most `maxKeys` keys are kept; the one used longest
// ago goes first.
class WrongSecretPenalty {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    WrongSecretPenalty(std::size_t allowance, Duration perFailure, std::size_t maxKeys = 10000);

    // Zero when key may have a secret checked at now; otherwise how long until it may.
    Duration waitBeforeTry(const std::string& key, TimePoint now);
    // Counts a wrong secret from key at now. Returns true when it repeats an earlier one whose
    // penalty has not yet run down.
    bool failed(const std::string& key, TimePoint now);

private:
    Duration slack_;
    Duration perFailure_;
    std::atomic<bool> anyFailure_{false};  // until then no caller needs the lock
    std::mutex mutex_;
    LruTable<TimePoint> penaltyEnds_;
};

}  // namespace banko::server
