// Limits how often one client may act within a sliding window, in this process's memory.
#include "server/guard/RateLimiter.h"

#include <algorithm>

namespace banko::server {
namespace {

// Neither part holds a line break (a client is an address, names and serials are checked), so
// keys of different clients never collide.
std::string keyOf(const std::string& client, std::string_view what) {
    std::string key;
    key.reserve(client.size() + 1 + what.size());
    return key.append(client).append(1, '\n').append(what);
}

std::string_view clientOf(std::string_view key) { return key.substr(0, key.find('\n')); }

}  // namespace

RateLimiter::RateLimiter(std::size_t limit, Duration window, const Clock& clock)
    : RateLimiter(limit, window, clock, Bounds{}) {}

RateLimiter::RateLimiter(std::size_t limit, Duration window, const Clock& clock, Bounds bounds)
    : limit_(std::max<std::size_t>(limit, 1)),
      window_(window),
      clock_(clock),
      bounds_{std::max<std::size_t>(bounds.keysPerClient, 1), std::max<std::size_t>(bounds.keys, 1)},
      recent_(bounds_.keys) {}

bool RateLimiter::allow(const std::string& client, std::string_view what, TimePoint now) {
    const std::string key = keyOf(client, what);
    std::lock_guard lock(mutex_);
    Uses* uses = recent_.touch(key);
    if (!uses) {
        forgetQuietKeys(now);
        auto [count, added] = keysOfClient_.try_emplace(client, 0);
        if (count->second >= bounds_.keysPerClient || recent_.size() >= bounds_.keys) {
            if (added) keysOfClient_.erase(count);
            return false;
        }
        ++count->second;
        uses = &recent_.use(key, [] { return Uses{}; });
    }
    auto inWindow = [&](TimePoint at) { return now - at < window_; };
    uses->erase(uses->begin(), std::find_if(uses->begin(), uses->end(), inWindow));
    if (uses->size() >= limit_) return false;
    uses->push_back(now);
    return true;
}

void RateLimiter::giveBack(const std::string& client, std::string_view what) {
    const std::string key = keyOf(client, what);
    std::lock_guard lock(mutex_);
    Uses* uses = recent_.find(key);
    if (!uses || uses->empty()) return;
    uses->pop_back();
    // A key with no use left holds nothing back: it makes room at once.
    if (uses->empty()) forgetKey(key);
}

std::size_t RateLimiter::keys() {
    std::lock_guard lock(mutex_);
    return recent_.size();
}

void RateLimiter::forgetQuietKeys(TimePoint now) {
    while (const auto* oldest = recent_.oldest()) {
        const Uses& uses = oldest->second;
        if (!uses.empty() && now - uses.back() < window_) return;
        forgetKey(oldest->first);
    }
}

void RateLimiter::forgetKey(const std::string& key) {
    if (auto count = keysOfClient_.find(std::string(clientOf(key))); count != keysOfClient_.end() && --count->second == 0)
        keysOfClient_.erase(count);
    recent_.erase(key);
}

}  // namespace banko::server
