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
    using Clock = std::chrono::steady_clock;

    WrongSecretPenalty(std::size_t allowance, Clock::duration perFailure, std::size_t maxKeys = 10000);

    // Zero when key may have a secret checked at now; otherwise how long until it may.
    Clock::duration waitBeforeTry(const std::string& key, Clock::time_point now = Clock::now());
    // Counts a wrong secret from key. Returns true when it repeats an earlier one whose penalty
    // has not yet run down.
    bool failed(const std::string& key, Clock::time_point now = Clock::now());

private:
    Clock::duration slack_;
    Clock::duration perFailure_;
    std::atomic<bool> anyFailure_{false};  // until then no caller needs the lock
    std::mutex mutex_;
    LruTable<Clock::time_point> penaltyEnds_;
};

}  // namespace banko::server
