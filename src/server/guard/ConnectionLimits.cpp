// Counts open connections and event streams, in total and per client, and refuses those over a cap.
#include "server/guard/ConnectionLimits.h"

#include <algorithm>
#include <utility>

namespace banko::server {
namespace {

// Takes one from the key's count, forgetting the key at zero.
void decrement(std::unordered_map<std::string, std::size_t>& perKey, const std::string& key) {
    // A missing key is ignored. Erasing at zero keeps the maps limited to keys with something
    // open.
    if (auto it = perKey.find(key); it != perKey.end() && --it->second == 0) perKey.erase(it);
}

}  // namespace

// Nulls the source's pointer, so only one Slot ever gives the place back.
ConnectionLimits::Slot::Slot(Slot&& other) noexcept
    : limits_(std::exchange(other.limits_, nullptr)), key_(std::move(other.key_)), stream_(other.stream_) {}

ConnectionLimits::Slot& ConnectionLimits::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        // Gives back this slot's own place before taking the other's. Without it, that count would
        // never drop.
        release();
        limits_ = std::exchange(other.limits_, nullptr);
        key_ = std::move(other.key_);
        stream_ = other.stream_;
    }
    return *this;
}

ConnectionLimits::Slot::~Slot() { release(); }

void ConnectionLimits::Slot::release() {
    // Clears limits_ before the call, so a second release, from a later move-assign or the
    // destructor, does nothing.
    if (limits_) std::exchange(limits_, nullptr)->release(key_, stream_);
}

// Raises total to at least 1 before clamping streams to it. For example, total 0 and streams 5
// become 1 and 1.
ConnectionLimits::ConnectionLimits(Caps caps) : caps_(caps) {
    caps_.total = std::max<std::size_t>(caps_.total, 1);
    caps_.perClient = std::max<std::size_t>(caps_.perClient, 1);
    caps_.streams = std::clamp<std::size_t>(caps_.streams, 1, caps_.total);
    caps_.streamsPerClient = std::max<std::size_t>(caps_.streamsPerClient, 1);
}

ConnectionLimits::Admission ConnectionLimits::admit(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Connections and streams share the total. The true flag tells the caller that the server, not
    // this client, is full.
    if (connections_ + streams_ >= caps_.total) return {{}, true};
    auto& count = connectionsPerKey_[key];
    if (count >= caps_.perClient) return {{}, false};
    ++count;
    ++connections_;
    return {Slot(this, key), false};
}

ConnectionLimits::StreamAdmission ConnectionLimits::admitStream(Slot& slot, const std::string& key) {
    // An empty slot, or one from another object, is refused as serverFull.
    if (slot.limits_ != this) return StreamAdmission::serverFull;
    if (slot.stream_) return StreamAdmission::admitted;
    std::lock_guard lock(mutex_);
    if (streams_ >= caps_.streams) return StreamAdmission::serverFull;
    // Uses find, not operator[], so a refused key leaves no zero entry behind.
    if (auto it = streamsPerKey_.find(key); it != streamsPerKey_.end() && it->second >= caps_.streamsPerClient)
        return StreamAdmission::tooManyFromClient;
    ++streamsPerKey_[key];
    ++streams_;
    // Moves the place from the connection's ordinary count under its old key to the stream count
    // under the new key. Updating key_ and stream_ makes the later release take it from the stream
    // counts.
    --connections_;
    decrement(connectionsPerKey_, slot.key_);
    slot.key_ = key;
    slot.stream_ = true;
    return StreamAdmission::admitted;
}

void ConnectionLimits::release(const std::string& key, bool stream) {
    std::lock_guard lock(mutex_);
    if (stream) {
        --streams_;
        decrement(streamsPerKey_, key);
    } else {
        --connections_;
        decrement(connectionsPerKey_, key);
    }
}

}  // namespace banko::server
