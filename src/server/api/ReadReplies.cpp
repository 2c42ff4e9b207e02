// The replies every reading address shares.
#include "server/api/ReadReplies.h"

namespace banko::server {

bool readsOnly(const std::string& method) { return method == "GET" || method == "HEAD"; }

Reply methodNotAllowed(std::string_view allow) {
    Reply reply = textReply(405, "method not allowed\n");
    // Allow carries the methods exactly as the caller passes them, for example "GET, HEAD".
    reply.headers.emplace_back("Allow", std::string(allow));
    return reply;
}

Reply readFailed(const Status& status, Log& log) {
    // The store's message goes only to the log; the client sees a fixed text.
    log.error("banko-server: read failed: " + status.message());
    return textReply(503, "storage unavailable, try again\n");
}

}  // namespace banko::server
