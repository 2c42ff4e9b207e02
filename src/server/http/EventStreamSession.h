// Starts the session that serves one event stream: the game's state at once, then every change.
#pragma once

#include "server/guard/ConnectionLimits.h"
#include "server/http/Streams.h"

#include <chrono>
#include <memory>
#include <string>

namespace banko::server {

class SharedState;

// What a stream keeps of the request that opened it.
struct StreamRequest {
    std::string gameNo;  // six digits
    std::string client;  // as the limits and the log see it
    std::string target;  // for the log
    std::chrono::steady_clock::time_point started;
};

// Turns the connection into a follower of the game until the client goes, the server stops
// or the client stops reading. REQUIRES: called on the stream's own I/O thread with nothing
// pending on the stream; slot already admitted as a stream.
void startEventStream(PlainStream stream, ConnectionLimits::Slot slot, StreamRequest request,
                      std::shared_ptr<SharedState> state);
void startEventStream(TlsStream stream, ConnectionLimits::Slot slot, StreamRequest request,
                      std::shared_ptr<SharedState> state);

}  // namespace banko::server
