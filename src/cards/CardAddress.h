// The players' page address printed on a card as a QR code: a phone that scans it opens the page
// with the card already added.
#pragma once

#include <string>
#include <string_view>

#include "base/Expected.h"
#include "cards/Card.h"

namespace banko::cards {

// Longer bases make a code too fine for a phone to read off a card.
inline constexpr std::size_t kLongestPlayersUrl = 64;

// The players' page as --players-url gives it: http:// or https://, a host (a name, an IPv4
// address, or an IPv6 one in brackets), perhaps a port and a path; nothing after a ? or a #, no
// blanks or other characters that an address would have to escape. One trailing slash is
// dropped. The refusal says why.
Expected<std::string> playersUrlOf(std::string_view given);

// base + "/?card=0012-3&code=K7MX". REQUIRES: `base` as playersUrlOf gives it, a valid serial and
// a check code (characters of its alphabet).
std::string cardAddress(const std::string& base, const Serial& serial, std::string_view code);

}  // namespace banko::cards
