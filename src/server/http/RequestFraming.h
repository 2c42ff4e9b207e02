// The rules that frame requests on a connection, as pure functions: how large a request may be,
// which Transfer-Encoding a body may come in, how long a connection waits and how many requests
// it carries.
#pragma once

#include "server/http/HttpTypes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace banko::server::framing {

// A client that has not sent a whole request (or taken a reply) by then is dropped.
inline constexpr std::chrono::seconds ioTimeout{10};
// A kept-alive connection waits this long for its next request; a caller posts every second.
inline constexpr std::chrono::seconds keepAliveIdle{5};
// Then the connection closes and the client opens a new one, so no connection lives forever.
inline constexpr unsigned maxRequestsPerConnection = 1000;
inline constexpr std::uint64_t bodyLimit = 16 * 1024;
inline constexpr std::uint32_t headerLimit = 8 * 1024;
// Bytes read but not yet parsed. The header and body limits do not cover a request line, a chunk
// header with its extensions or a trailer; this cap does, so none of them can make a connection
// hold more memory, or build a header field the parser refuses by throwing.
inline constexpr std::size_t readBufferLimit = 64 * 1024;

// How long a connection that has served `served` requests waits for the next one.
std::chrono::seconds readTimeout(unsigned served);

// Whether the connection stays open after answering its request number `served` (counted from 1):
// when the client asks to keep it, it has served fewer than maxRequestsPerConnection and the
// server is not stopping.
bool keepsAlive(bool clientAsks, unsigned served, bool stopping);

// The status that refuses a request's Transfer-Encoding (given as its header fields' values, in
// order), or 0 when the body can be framed safely: no Transfer-Encoding at all, or HTTP/1.1 with
// "chunked" as its one coding. 400 for anything that leaves the body's end in doubt, 501 for a
// coding under chunked that this server cannot undo. Such a request closes its connection.
int transferEncodingRefusal(unsigned version, std::span<const std::string_view> fieldValues);
Reply transferEncodingReply(int refusal);

// Why a request could not be read; its reply closes the connection.
enum class ReadFailure { bodyTooLarge, headerTooLarge, lineTooLong, malformed };
Reply readFailureReply(ReadFailure failure);

// A request target parted at its first '?': the path, and the query without the '?'.
struct Target {
    std::string path;
    std::string query;
};
Target splitTarget(std::string_view target);

// The client a request counts as, for the limits and the log: the peer, or behind a proxy the
// peer trusts the address its X-Real-IP names, but only as an IP literal (canonical), since any
// other text would give a client a fresh key for the limits at will.
std::string requestClient(const std::string& peer, bool fromTrustedProxy, std::optional<std::string_view> realIp);

}  // namespace banko::server::framing
