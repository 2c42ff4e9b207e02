// The fixed bytes every event stream shares.
#include "server/http/EventStreamSession.h"

namespace banko::server::events {

// Built once on first use and shared by every stream: a 503 with Retry-After 5 and no keep-alive,
// formed as a complete HTTP/1.1 reply.
const std::string& readFailedBytes() {
    static const std::string bytes =
        replyBytes(retryAfter(textReply(503, "storage unavailable, try again\n"), 5), 0, false, 11);
    return bytes;
}

// Every stream's heartbeat writes point at this one shared string.
const std::shared_ptr<const std::string>& heartbeatBytes() {
    static const auto bytes = std::make_shared<const std::string>(heartbeat);
    return bytes;
}

}  // namespace banko::server::events
