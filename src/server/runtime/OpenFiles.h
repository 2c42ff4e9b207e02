// The open-file limit and the number of connections and event streams it leaves room for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace banko::server {

// Raises the soft open-file limit to the hard one; returns the soft limit in force afterwards.
std::uint64_t raiseOpenFileLimit();

// The most connections the server can hold within `openFiles` descriptors with `threads`
// I/O threads, keeping the rest for the database, the log, the event loops and the accept
// of one more connection, so that a client over a cap can still be refused cleanly.
std::size_t connectionRoom(std::uint64_t openFiles, unsigned threads);

// The most event streams among `connections`: a stream holds its connection for as long as a
// player follows, so a share (a sixteenth, from 16 up to 512) stays for ordinary requests and
// a caller's post always finds a place.
std::size_t streamRoom(std::size_t connections);

}  // namespace banko::server
