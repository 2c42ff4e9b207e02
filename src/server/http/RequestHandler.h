// What answers the requests a session reads: the routes of the game server, or a test's own.
#pragma once

#include "server/http/HttpTypes.h"

namespace banko::server {

class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    // Thread-safe. Calls respond exactly once, on any thread, before or after it returns. A
    // reply whose followGame is set turns the connection into that game's event stream.
    virtual void handle(const Request& request, Respond respond) = 0;
};

}  // namespace banko::server
