// A reply as the bytes that go on the wire: status line, headers and body.
#pragma once

#include "server/http/HttpTypes.h"

#include <string>

namespace banko::server {

// keepAliveSeconds: how long the connection waits for the next request, announced in a
// Keep-Alive header; 0 closes it after this reply. head: the body's length without the body.
// version: the request's HTTP version (10, 11), for an HTTP/1.0 client that keeps alive.
std::string replyBytes(const Reply& reply, long keepAliveSeconds, bool head, unsigned version);

}  // namespace banko::server
