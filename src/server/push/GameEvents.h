// The event stream's text: the events that carry a game's state, and the fixed lines around them.
#pragma once

#include "server/push/Follower.h"

#include <string>
#include <string_view>

namespace banko::server {

// What the server sends, each event with an id (the revision of the state it tells of):
//   the game's state, as GET /api/games/{gameNo} gives it:  id: R / data: {...}
//   the game was deleted:                                   event: gone / id: R / data: {"gameNo":...}
//   the game has no record yet, when a stream opens:         event: waiting / id: R / data: {"gameNo":...}
// A stream for a game without record stays open, so the state comes as soon as the caller starts.

// The event for what snapshot shows: the state, or `gone` when the game has no record.
GameEvent changeEvent(const std::string& gameNo, const GameSnapshot& snapshot);
// The event a stream opens with: the state, or `waiting` when the game has no record.
GameEvent openingEvent(const std::string& gameNo, const GameSnapshot& snapshot);

// Sent first on every stream: how long a client waits before it reconnects, in milliseconds.
inline constexpr std::string_view retryHint = "retry: 3000\n\n";
// A comment line, sent after a quiet spell so that proxies and phones keep the stream open.
inline constexpr std::string_view heartbeat = ":\n\n";

}  // namespace banko::server
