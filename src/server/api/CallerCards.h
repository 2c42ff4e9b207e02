// A caller's request for a card by its serial: the card's rows from its hall's card key, with no
// check code, for a client that has proved that hall's callers' secret.
#pragma once

#include "server/http/HttpTypes.h"

#include <string_view>

namespace banko::server {

class HallCards;

// Thread-safe; answers at once, as working a card out takes microseconds. REQUIRES: the caller's
// secret was checked and cards are its hall's (null when the hall has no card key). 200 with
// {"serial","rows"}; 404 for a serial that is no card's or is malformed; 501 without a card key.
Reply callerCardReply(const HallCards* cards, std::string_view serial);

}  // namespace banko::server
