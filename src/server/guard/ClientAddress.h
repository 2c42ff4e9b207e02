// Client addresses as the limits see them: IP literals only, IPv4-mapped IPv6 as IPv4, IPv6 by /64.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace banko::server {

// The canonical text of an IP literal ("::FFFF:10.0.0.1" becomes "10.0.0.1", "2001:DB8::1"
// becomes "2001:db8::1"), or nothing when text is not one. A zone ("%eth0") is dropped.
std::optional<std::string> canonicalAddress(std::string_view text);

// True for 127.0.0.0/8 and ::1, also when IPv4-mapped; false for anything not a literal.
bool isLoopbackAddress(std::string_view text);

// The key the per-client limits count under: an IPv4 address as it is, an IPv6 address by
// its /64, since one home or hall holds a whole /64 and can take any address in it. Takes
// a canonical address (as canonicalAddress gives, or a peer's); other text is its own key.
std::string limitKey(std::string_view address);

}  // namespace banko::server
