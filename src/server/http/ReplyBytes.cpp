// A reply as the bytes that go on the wire: status line, headers and body.
#include "server/http/ReplyBytes.h"

#include <boost/beast/http/status.hpp>

namespace banko::server {

// Written by hand: far cheaper than a general serializer for these small, fixed-shape replies.
std::string replyBytes(const Reply& reply, long keepAliveSeconds, bool head, unsigned version) {
    namespace http = boost::beast::http;
    auto reason = http::obsolete_reason(static_cast<http::status>(reply.status));
    std::string out;
    out.reserve(160 + reply.contentType.size() + (head ? 0 : reply.body.size()));
    out += "HTTP/1.1 ";
    out += std::to_string(reply.status);
    out += ' ';
    out.append(reason.data(), reason.size());
    out += "\r\nServer: banko-server\r\nContent-Type: ";
    out += reply.contentType;
    out += "\r\nContent-Length: ";
    out += std::to_string(reply.body.size());
    out += "\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    if (keepAliveSeconds <= 0) {
        out += "Connection: close\r\n";
    } else {
        if (version < 11) out += "Connection: keep-alive\r\n";
        out += "Keep-Alive: timeout=" + std::to_string(keepAliveSeconds) + "\r\n";
    }
    out += "\r\n";
    if (!head) out += reply.body;
    return out;
}

}  // namespace banko::server
