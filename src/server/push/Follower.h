// One open event stream as the push hub sees it, and the events it is handed.
#pragma once

#include "server/store/GameStore.h"

#include <chrono>
#include <memory>
#include <string>

namespace banko::server {

// An event exactly as it goes out on the stream, made once per change and shared by every
// follower of the game. Each event holds the game's whole state, so a follower that is
// behind needs only the newest.
struct GameEvent {
    Revision revision = 0;
    std::shared_ptr<const std::string> bytes;
};

// Lives on one I/O thread, and the hub calls it only there, so it needs no lock.
class Follower {
public:
    virtual ~Follower() = default;
    // Sends the event, or keeps it as the one to send next, unless the follower has already
    // sent a revision at least as new. Must not unfollow before it returns.
    virtual void offer(const GameEvent& event) = 0;
    // Called every few seconds: sends a heartbeat after a quiet spell, and ends the stream
    // when a write has been stuck too long. Must not unfollow before it returns.
    virtual void tick(std::chrono::steady_clock::time_point now) = 0;
};

}  // namespace banko::server
