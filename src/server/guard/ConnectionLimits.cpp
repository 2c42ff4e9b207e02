// Counts open connections, in total and per client, and refuses those over either cap.
#include "server/guard/ConnectionLimits.h"

#include <utility>

namespace banko::server {

ConnectionLimits::Slot::Slot(Slot&& other) noexcept
    : limits_(std::exchange(other.limits_, nullptr)), key_(std::move(other.key_)) {}

ConnectionLimits::Slot& ConnectionLimits::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        release();
        limits_ = std::exchange(other.limits_, nullptr);
        key_ = std::move(other.key_);
    }
    return *this;
}

ConnectionLimits::Slot::~Slot() { release(); }

void ConnectionLimits::Slot::release() {
    if (limits_) std::exchange(limits_, nullptr)->release(key_);
}

ConnectionLimits::ConnectionLimits(std::size_t total, std::size_t perClient)
    : totalCap_(total < 1 ? 1 : total), perClientCap_(perClient < 1 ? 1 : perClient) {}

ConnectionLimits::Admission ConnectionLimits::admit(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (open_ >= totalCap_) return {{}, true};
    auto& count = perKey_[key];
    if (count >= perClientCap_) return {{}, false};
    ++count;
    ++open_;
    return {Slot(this, key), false};
}

void ConnectionLimits::release(const std::string& key) {
    std::lock_guard lock(mutex_);
    --open_;
    if (auto it = perKey_.find(key); it != perKey_.end() && --it->second == 0) perKey_.erase(it);
}

}  // namespace banko::server
